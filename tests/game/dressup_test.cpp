/*
 * Checks the dress-up scene's layout, pictures, touches and timing by running it headless and
 * reading its members. Most tests start from a fresh scene made by the fixture and loop over one
 * table of the three kinds of clothing, reaching the sprites through pointers to members because a
 * press swaps the worn sprite. Loops over the five pictures check first and press afterwards,
 * which keeps their counter in step with the picture worn. Coverage tests decode the picture files
 * themselves and compare alpha values, while the last test runs the scene on generated pictures
 * instead.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/render/Image.h"
#include "scenes/dressup/DressupScene.h"

namespace {

using engine::Vec2;

struct Dressup : GameFixture {
    // Borrowed from the running scene. Once the next button has been pressed and a frame has run,
    // the loading screen has taken over, so tests must not use this pointer after that.
    DressupScene* scene = nullptr;
    // A fatal failure here makes the test framework skip the test body, so the tests can use the
    // scene without checking it for null.
    void SetUp() override {
        GameFixture::SetUp();
        runner.run(DressupScene::createScene());
        scene = layer<DressupScene>();
        ASSERT_NE(scene, nullptr);
    }
    void press(const engine::Node* button) { tapNode(button); }
    std::size_t sparkleSounds() { return runner.audio().countEffect("sounds/sparkle.wav"); }
    // The sparkle effect: the layer's one particle effect.
    engine::ParticleSystem* sparkles() const {
        engine::ParticleSystem* found = nullptr;
        // Only direct children of the layer are searched. With no effect the result is null; a
        // second one is reported as a failure and the search goes on.
        for (const auto& c : scene->getChildren())
            if (auto* p = dynamic_cast<engine::ParticleSystem*>(c.get())) {
                EXPECT_EQ(found, nullptr) << "one sparkle effect";
                found = p;
            }
        return found;
    }
};

// One kind of clothing as the tests see it: its button, the sprite worn now
// and the pictures it cycles through.
struct Kind {
    const char* name;
    engine::Sprite* DressupScene::*button;
    // A pointer to the member, not to a sprite: each press puts a new sprite in the member, so it
    // has to be read again after every press.
    engine::Sprite* DressupScene::*worn;
    int DressupScene::*changes;
    const char* folder;
    // In the character's space, and the same for all five pictures of the kind.
    Vec2 position;
    int z;
};
// The garment test picks its rows by index, so dress, cap and shoes must stay in this order.
const Kind kKinds[] = {
    {"dress",
     &DressupScene::dressButton,
     &DressupScene::dress,
     &DressupScene::dressChanges,
     "dressup scene/dresses/",
     {62, 209},
     1},
    {"cap",
     &DressupScene::capButton,
     &DressupScene::cap,
     &DressupScene::capChanges,
     "dressup scene/caps/",
     {64, 447},
     0},
    {"shoes",
     &DressupScene::shoesButton,
     &DressupScene::shoes,
     &DressupScene::shoesChanges,
     "dressup scene/shoes/",
     {62, 26},
     0},
};

// The folder already ends in a slash: cap and 3 give "dressup scene/caps/3.png".
std::string picture(const Kind& k, int n) {
    return k.folder + std::to_string(n) + ".png";
}

TEST_F(Dressup, SetUpShowsTheBannerAndBuildsTheLayoutInOrder) {
    EXPECT_EQ(runner.host().count("showAddBanner"), 1u);
    EXPECT_EQ(scene->background->getPosition(), (Vec2{480, 320}));
    EXPECT_EQ(scene->character->getPosition(), (Vec2{426, 266}));

    // The character's parts, in drawing order: the dress (z 1) over the rest.
    const std::vector<std::pair<engine::Sprite*, Vec2>> parts = {
        {scene->eyeBall, {62, 413}}, {scene->eyeLens, {62, 413}}, {scene->closedEyes, {61, 412}},
        {scene->lips, {62, 386}},    {scene->smile, {62, 386}},   {scene->cap, {64, 447}},
        {scene->shoes, {62, 26}},    {scene->dress, {62, 209}},
    };
    const auto& drawn = scene->character->getChildren();
    // The loop below indexes both lists with one counter, so the sizes must agree first; this also
    // catches an extra or a missing part.
    ASSERT_EQ(drawn.size(), parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(drawn[i].get(), parts[i].first) << i;
        EXPECT_EQ(parts[i].first->getPosition(), parts[i].second) << i;
    }
    for (const Kind& k : kKinds) {
        EXPECT_EQ((scene->*k.worn)->pictureName(), picture(k, 1)) << k.name;
        EXPECT_EQ((scene->*k.worn)->getLocalZOrder(), k.z) << k.name;
        EXPECT_EQ(scene->*k.changes, 0) << k.name;
    }
    EXPECT_EQ(scene->dressButton->getPosition(), (Vec2{851, 321}));
    EXPECT_EQ(scene->capButton->getPosition(), (Vec2{847, 442}));
    EXPECT_EQ(scene->shoesButton->getPosition(), (Vec2{855, 209}));

    EXPECT_FALSE(scene->nextButton->isVisible());
    EXPECT_EQ(scene->nextButton->getLocalZOrder(), 22);
    // The x depends on the picture's width so that a button anchored at its centre ends at the
    // canvas's right edge: a width of 100 would give 960 - 50 = 910.
    EXPECT_EQ(scene->nextButton->getPosition(),
              (Vec2{960 - scene->nextButton->getContentSize().width / 2, 540}));

    ASSERT_NE(sparkles(), nullptr);
    EXPECT_EQ(sparkles()->getPosition(), (Vec2{425, 312}));
    EXPECT_EQ(sparkles()->getLocalZOrder(), 20);
    EXPECT_FALSE(sparkles()->isActive());
    EXPECT_EQ(sparkleSounds(), 0u);

    // Fails on any log line that names a .png, whatever else the line says.
    for (const auto& line : runner.log().lines())
        EXPECT_EQ(line.text.find(".png"), std::string::npos)
            << "every picture exists: " << line.text;
}

TEST_F(Dressup, ThePicturesFitTheCanvasAndTheButtonsStayApart) {
    // The character with its widest parts stays on the canvas, clear of the buttons.
    const engine::Rect body = scene->character->getBoundingBox();
    // Starts with the character's own box and grows as each garment is measured. The right side
    // has no check of its own against the canvas, but the button checks bound it: a button at
    // least 96 wide that ends by 960 starts at 864 or less, and must start more than 100 beyond
    // this value, which keeps it under 764.
    float left = body.minX(), right = body.maxX(), bottom = body.minY(), top = body.maxY();
    for (const Kind& k : kKinds) {
        for (int n = 1; n <= 5; ++n) {
            const engine::Rect box = (scene->*k.worn)->getBoundingBox();
            // A garment's box is in its parent's space, the character's, so both corners are
            // converted before they are compared with the canvas.
            const Vec2 lo = scene->character->convertToWorldSpace(box.origin);
            const Vec2 hi = scene->character->convertToWorldSpace({box.maxX(), box.maxY()});
            left = std::min(left, lo.x);
            bottom = std::min(bottom, lo.y);
            right = std::max(right, hi.x);
            top = std::max(top, hi.y);
            // Pressed after measuring, so the first turn sees picture 1 and the fifth press brings
            // picture 1 back.
            press(scene->*k.button);
        }
    }
    EXPECT_GE(left, 0);
    EXPECT_GE(bottom, 0);
    EXPECT_LE(top, 640);

    // Listed from top to bottom; the loop further down needs this order, as it expects each button
    // to end below the start of the one before it.
    const engine::Sprite* buttons[] = {scene->capButton, scene->dressButton, scene->shoesButton};
    for (const engine::Sprite* b : buttons) {
        const engine::Rect box = b->getBoundingBox();
        // Big enough for a small finger, and nowhere near the character.
        EXPECT_GE(box.size.width, 96);
        EXPECT_GE(box.size.height, 96);
        EXPECT_LE(box.maxX(), 960);
        EXPECT_GT(box.minX(), right + 100);
    }
    for (std::size_t i = 0; i + 1 < std::size(buttons); ++i)
        EXPECT_LT(buttons[i + 1]->getBoundingBox().maxY(), buttons[i]->getBoundingBox().minY())
            << i;
    EXPECT_LT(scene->capButton->getBoundingBox().maxY(),
              scene->nextButton->getBoundingBox().minY());
}

// The alpha of a sprite's picture at a point given in the character's space.
class PictureAlpha {
  public:
    // Goes from the given space through world space to the sprite's own, where one unit is taken
    // as one pixel. A point outside the picture counts as transparent and gives 0.
    int at(const engine::Sprite* s, const engine::Node* space, Vec2 p) {
        const engine::Image& img = image(s->pictureName());
        const Vec2 local = s->convertToNodeSpace(space->convertToWorldSpace(p));
        // Rounding down matters just outside the edge: -0.5 becomes column -1 and is rejected,
        // where a plain cast would make it column 0.
        const int col = static_cast<int>(std::floor(local.x));
        // Sprite space counts up from the bottom while image rows count down from the top. In a
        // picture 100 high, y 0.5 is row 99 and y 99.5 is row 0.
        const int row = img.height - 1 - static_cast<int>(std::floor(local.y));
        if (col < 0 || row < 0 || col >= img.width || row >= img.height) return 0;
        // Four bytes a pixel, with alpha as the last.
        return img.rgba[(static_cast<std::size_t>(row) * static_cast<std::size_t>(img.width) +
                         static_cast<std::size_t>(col)) *
                            4 +
                        3];
    }
    // The returned reference stays valid while further pictures are loaded, since a map does not
    // move its entries. The test of the closed eyes relies on this: it holds one picture while
    // at() loads another.
    const engine::Image& image(const std::string& name) {
        auto it = cache_.find(name);
        if (it != cache_.end()) return it->second;
        std::ifstream in(std::string(GLINTWICK_ASSETS) + "/" + name, std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        const engine::Bytes bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
        auto img = engine::decodePng(bytes);
        EXPECT_TRUE(img.has_value()) << name;
        // A picture that fails to decode is cached as an empty image, so its failure is reported
        // once and not for each point asked about.
        return cache_.emplace(name, img.value_or(engine::Image{})).first->second;
    }

  private:
    std::map<std::string, engine::Image> cache_;
};

TEST_F(Dressup, EveryGarmentSitsOnTheCharacter) {
    // Points of the figure in the character's own space.
    const Vec2 chest{62, 300}, waist{62, 250}, lap{62, 160}, mouth{62, 386}, hairTop{62, 464};
    const Vec2 hands[] = {{13, 200}, {111, 200}, {21, 202}, {103, 202}};  // centres and inner edges
    const Vec2 eyeTops[] = {{43, 426}, {81, 426}, {62, 420}};
    const Vec2 legEnds[] = {{47, 26}, {77, 26}};
    // Covered points must be fully opaque (255) and free ones fully transparent (0), so a
    // half-transparent pixel fails either way.
    struct Check {
        const Kind& kind;
        std::vector<Vec2> covered, free;
    };
    const Check checks[] = {
        {kKinds[0], {chest, waist, lap}, {mouth, hands[0], hands[1], hands[2], hands[3]}},
        {kKinds[1], {hairTop}, {eyeTops[0], eyeTops[1], eyeTops[2], mouth}},
        {kKinds[2], {legEnds[0], legEnds[1]}, {lap}},
    };
    PictureAlpha alpha;
    for (const Check& c : checks) {
        for (int n = 1; n <= 5; ++n) {
            const engine::Sprite* worn = scene->*c.kind.worn;
            // Ties the counter to the picture really worn. If a press were lost, the checks below
            // would blame the wrong picture, so the test stops here.
            ASSERT_EQ(worn->pictureName(), picture(c.kind, n));
            for (const Vec2 p : c.covered)
                EXPECT_EQ(alpha.at(worn, scene->character, p), 255)
                    << worn->pictureName() << " leaves (" << p.x << ", " << p.y << ") bare";
            for (const Vec2 p : c.free)
                EXPECT_EQ(alpha.at(worn, scene->character, p), 0)
                    << worn->pictureName() << " covers (" << p.x << ", " << p.y << ")";
            press(scene->*c.kind.button);
        }
    }
}

// Compares the pictures pixel by pixel where they are placed. The sprites' current opacity and
// visibility play no part, so it does not matter that the closed eyes are invisible when the scene
// starts.
TEST_F(Dressup, TheClosedEyesHideTheOpenOnesAndTheSmileHidesTheLips) {
    PictureAlpha alpha;
    struct Cover {
        const engine::Sprite* under;
        const engine::Sprite* over;
    };
    for (const Cover c :
         {Cover{scene->eyeBall, scene->closedEyes}, Cover{scene->eyeLens, scene->closedEyes},
          Cover{scene->lips, scene->smile}}) {
        const engine::Image& img = alpha.image(c.under->pictureName());
        int seen = 0;
        for (int row = 0; row < img.height; ++row) {
            for (int col = 0; col < img.width; ++col) {
                // Only pixels that draw something need covering; even a faint one counts, as any
                // alpha above 0 gets past this test.
                if (img.rgba[(static_cast<std::size_t>(row * img.width + col)) * 4 + 3] == 0)
                    continue;
                ++seen;
                // The pixel's centre, in the character's space.
                const Vec2 local{static_cast<float>(col) + 0.5f,
                                 static_cast<float>(img.height - row) - 0.5f};
                // This undoes the row flip in at(): in a picture 20 high, the first pixel of row 0
                // has its centre at (0.5, 19.5).
                const Vec2 p =
                    scene->character->convertToNodeSpace(c.under->convertToWorldSpace(local));
                ASSERT_EQ(alpha.at(c.over, scene->character, p), 255)
                    << c.over->pictureName() << " lets " << c.under->pictureName() << " show at "
                    << col << ", " << row;
            }
        }
        // Without this, a blank picture would pass, having no pixels to check.
        EXPECT_GT(seen, 20) << c.under->pictureName();
    }
}

TEST_F(Dressup, EachButtonShowsPictures2To5ThenPicture1Again) {
    for (const Kind& k : kKinds) {
        const std::size_t parts = scene->character->getChildrenCount();
        // Six presses cover the step from 5 back to 1 and the one after it, so a cycle that sticks
        // at picture 1 is caught too.
        for (const int expected : {2, 3, 4, 5, 1, 2}) {
            // Holds a reference of its own: the character lets go of the old sprite during the
            // press, and its parent is still read afterwards.
            const engine::Ref<engine::Sprite> before = scene->*k.worn;
            const std::size_t sounds = sparkleSounds();
            press(scene->*k.button);
            const engine::Sprite* now = scene->*k.worn;
            EXPECT_EQ(now->pictureName(), picture(k, expected)) << k.name;
            EXPECT_EQ(before->getParent(), nullptr)
                << k.name << ": the old one leaves the character";
            EXPECT_EQ(now->getParent(), scene->character);
            EXPECT_EQ(now->getPosition(), k.position);
            EXPECT_EQ(now->getLocalZOrder(), k.z);
            EXPECT_EQ(sparkleSounds(), sounds + 1) << k.name;
            EXPECT_TRUE(sparkles()->isActive()) << "the burst restarts the sparkles";
        }
        EXPECT_EQ(scene->character->getChildrenCount(), parts) << k.name << ": the old one is gone";
        // The count of changes does not wrap with the pictures. The picture worn is changes % 5 +
        // 1, so 6 changes give picture 2, the last one in the list above.
        EXPECT_EQ(scene->*k.changes, 6);
    }
}

TEST_F(Dressup, ANewCapOrPairOfShoesDrawsAboveTheFaceButUnderTheDress) {
    press(scene->capButton);
    press(scene->shoesButton);
    const auto& drawn = scene->character->getChildren();
    // The size is unsigned, so subtracting 3 from a smaller one would wrap round to a huge index.
    ASSERT_GE(drawn.size(), 3u);
    // Children with equal z keep the order in which they were added, so the new cap and then the
    // new shoes come after the face parts, and the dress with z 1 stays last.
    EXPECT_EQ(drawn[drawn.size() - 3].get(), scene->cap);
    EXPECT_EQ(drawn[drawn.size() - 2].get(), scene->shoes);
    EXPECT_EQ(drawn.back().get(), scene->dress);
}

TEST_F(Dressup, TheNextButtonShowsOnlyWhenTheTouchThatChangedTheLastKindEnds) {
    // Any number of presses of two kinds is not enough.
    for (int i = 0; i < 6; ++i) press(scene->dressButton);
    for (int i = 0; i < 3; ++i) press(scene->capButton);
    runner.frames(2);
    EXPECT_FALSE(scene->nextButton->isVisible());

    const Vec2 shoes = worldCentre(scene->shoesButton);
    runner.down(shoes.x, shoes.y);
    runner.frames(3);
    // The clothes change as the finger goes down, while the next button waits for it to lift. The
    // frames in between show that time alone does not bring it out.
    EXPECT_EQ(scene->shoesChanges, 1);
    EXPECT_FALSE(scene->nextButton->isVisible()) << "not while the finger is down";
    runner.up(shoes.x, shoes.y);
    EXPECT_TRUE(scene->nextButton->isVisible());
}

TEST_F(Dressup, ACancelledTouchDoesNotShowTheNextButtonButTheNextTouchEndDoes) {
    press(scene->dressButton);
    press(scene->capButton);
    const Vec2 shoes = worldCentre(scene->shoesButton);
    runner.down(shoes.x, shoes.y);
    runner.cancel(shoes.x, shoes.y);
    // Cancelling does not take the change back, so all three kinds are changed here and only a
    // touch end is lacking.
    EXPECT_EQ(scene->shoesChanges, 1);
    EXPECT_FALSE(scene->nextButton->isVisible());
    runner.tap(100, 600);  // anywhere
    EXPECT_TRUE(scene->nextButton->isVisible());
}

TEST_F(Dressup, TheClothesKeepChangingOnceTheNextButtonShows) {
    for (const Kind& k : kKinds) press(scene->*k.button);
    ASSERT_TRUE(scene->nextButton->isVisible());
    for (const Kind& k : kKinds) {
        press(scene->*k.button);
        // The first round put on picture 2 of each kind, so the second must show picture 3.
        EXPECT_EQ((scene->*k.worn)->pictureName(), picture(k, 3)) << k.name;
    }
    EXPECT_TRUE(scene->nextButton->isVisible()) << "never hidden again";
    EXPECT_EQ(sceneClass(), "DressupScene");
}

TEST_F(Dressup, TheNextButtonOpensTheLoadingScreenForTheReception) {
    // A value other than 1, so that the later check shows the press set it.
    LoadingScene::sceneNum = 3;
    // Hidden, it takes no touch.
    tapNode(scene->nextButton);
    runner.frames(1);
    EXPECT_EQ(runner.audio().countEffect("sounds/btnclick.wav"), 0u);
    EXPECT_EQ(sceneClass(), "DressupScene");

    for (const Kind& k : kKinds) press(scene->*k.button);
    tapNode(scene->nextButton);
    EXPECT_EQ(runner.audio().countEffect("sounds/btnclick.wav"), 1u);
    EXPECT_EQ(LoadingScene::sceneNum, 1);
    runner.frames(1);
    EXPECT_EQ(sceneClass(), "LoadingScene");
    EXPECT_FALSE(director().isTransitioning());
}

// A double tap (or two fingers) on the next button in one frame asks once:
// one click, one loading screen set up.
TEST_F(Dressup, TwoPressesOfTheNextButtonInOneFrameMakeOneLoadingScreen) {
    for (const Kind& k : kKinds) press(scene->*k.button);
    const Vec2 next = worldCentre(scene->nextButton);
    int made = 0;
    // Set after the dress-up scene has started, so only scenes asked for by the presses are
    // counted.
    director().setSceneObserver([&made](engine::Scene*) { ++made; });
    // No frame runs between the two taps, so the second still finds the dress-up scene in place;
    // the scene changes in the frame after the loop.
    for (int i = 0; i < 2; ++i) {
        runner.down(next.x, next.y);
        runner.up(next.x, next.y);
    }
    runner.frames(1);
    EXPECT_EQ(sceneClass(), "LoadingScene");
    EXPECT_EQ(made, 1);
    EXPECT_EQ(runner.host().count("requestNewInterstitial"), 1u);
    EXPECT_EQ(runner.audio().countEffect("sounds/btnclick.wav"), 1u);
}

TEST_F(Dressup, TheMouthAlternatesEveryFiveSecondsWhateverTheTouches) {
    struct Step {
        double at;
        bool lips, smile;
    };
    // Both mouths show until the first tick at 5 seconds; odd ticks then leave the lips and even
    // ticks the smile. The times ending in .95 lie three frames, at 60 a second, before a tick and
    // catch one that comes early.
    const Step steps[] = {{0.0, true, true},   {4.95, true, true},  {5.0, true, false},
                          {9.95, true, false}, {10.0, false, true}, {14.95, false, true},
                          {15.0, true, false}, {20.0, false, true}};
    int taps = 0;
    for (const Step s : steps) {
        at(s.at);
        EXPECT_EQ(scene->lips->isVisible(), s.lips) << "at " << s.at;
        EXPECT_EQ(scene->smile->isVisible(), s.smile) << "at " << s.at;
        // Touches in between change nothing about the mouth.
        press(taps++ % 2 ? scene->capButton : scene->dressButton);
        runner.tap(300, 300);
    }
    // One tick each at 5, 10, 15 and 20 seconds; the sixteen touches made on the way add none.
    EXPECT_EQ(scene->mouthTicks, 4);
}

TEST_F(Dressup, TheEyesCloseForHalfASecondInEveryFiveAndAHalf) {
    EXPECT_EQ(scene->closedEyes->getOpacity(), 0) << "open from the first frame";
    // Record when the closed eyes show, frame by frame, for three blinks.
    std::vector<std::pair<double, double>> closed;
    bool shut = false;
    // Blinks are due at 5.0, 10.5 and 16.0 seconds. Stopping at 17 takes in the end of the third
    // at 16.5 and stays well short of a fourth at 21.5.
    while (director().totalTime() < 17.0) {
        runner.frames(1);
        const bool now = scene->closedEyes->getOpacity() == 255;
        // The end is 0 until the eyes open again, so a blink that never ends fails the check of
        // its end time.
        if (now && !shut) closed.push_back({director().totalTime(), 0});
        if (!now && shut) closed.back().second = director().totalTime();
        if (!now) {
            // The closed eyes are either fully shown or fully hidden; a value in between would
            // mean a fade.
            EXPECT_EQ(scene->closedEyes->getOpacity(), 0);
        }
        shut = now;
    }
    ASSERT_EQ(closed.size(), 3u);
    for (std::size_t i = 0; i < closed.size(); ++i) {
        const double start = 5.0 + 5.5 * static_cast<double>(i);
        // The allowance is one and a half frames, 0.025 seconds, because a change can only be seen
        // at a frame's end.
        EXPECT_NEAR(closed[i].first, start, 1.5 / 60) << i;
        EXPECT_NEAR(closed[i].second, start + 0.5, 1.5 / 60) << i;
    }
    EXPECT_TRUE(scene->eyeBall->isVisible());
    EXPECT_TRUE(scene->eyeLens->isVisible());
}

TEST_F(Dressup, ATouchAwayFromTheButtonsChangesNothing) {
    // The points are the middle of the character, an empty corner, a spot in line with the buttons
    // but below them, and one level with the dress button but to its left.
    for (const Vec2 p : {Vec2{426, 266}, Vec2{100, 600}, Vec2{851, 20}, Vec2{700, 321}})
        runner.tap(p.x, p.y);
    EXPECT_EQ(sparkleSounds(), 0u);
    for (const Kind& k : kKinds) EXPECT_EQ(scene->*k.changes, 0) << k.name;
    EXPECT_FALSE(scene->nextButton->isVisible());
}

// A small fixture of pictures: buttons big enough to overlap, so that one
// touch lands on two of them.
class PictureFolder {
  public:
    // Cleared at the start as well, in case an earlier run ended before its destructor could
    // remove the folder.
    PictureFolder() : root_(std::filesystem::path(::testing::TempDir()) / "dressup-overlap") {
        std::filesystem::remove_all(root_);
    }
    ~PictureFolder() { std::filesystem::remove_all(root_); }
    // Writes a fully opaque white picture, creating the folders in its path as needed.
    void picture(const std::string& rel, int w, int h) {
        engine::Image img{w, h,
                          std::vector<std::uint8_t>(static_cast<std::size_t>(w * h) * 4, 255)};
        const engine::Bytes png = engine::encodePng(img);
        const std::filesystem::path p = root_ / rel;
        std::filesystem::create_directories(p.parent_path());
        // The stream is a temporary, so the file is flushed and closed when the statement ends,
        // before the game reads it.
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size()));
    }
    std::string root() const { return root_.string(); }

  private:
    std::filesystem::path root_;
};

TEST(DressupOverlap, ATouchOnTwoOverlappingButtonsPressesBoth) {
    // Declared before the runner and so destroyed after it: the pictures stay on disk as long as
    // the runner lives.
    PictureFolder folder;
    folder.picture("dressup scene/buttons/dress.png", 200, 200);
    folder.picture("dressup scene/buttons/shoes.png", 200, 200);
    // The asset folder has to be set before the runner is made, so this test builds its own
    // instead of using the fixture.
    headless::Runner::Options o;
    o.assetRoot = folder.root();
    headless::Runner runner(o);
    runner.run(DressupScene::createScene());
    auto* scene = runner.layer<DressupScene>();
    ASSERT_NE(scene, nullptr);
    // Dress (y 221..421) and shoes (y 109..309) share y 221..309.
    runner.tap(853, 265);
    // The tap is halfway between the button centres at x 851 and 855, and at y 265, the middle of
    // the shared strip. One touch must reach both buttons, with neither keeping it from the other.
    EXPECT_EQ(scene->dressChanges, 1);
    EXPECT_EQ(scene->shoesChanges, 1);
    EXPECT_EQ(scene->capChanges, 0);
    EXPECT_EQ(runner.audio().countEffect("sounds/sparkle.wav"), 2u);
}

}  // namespace
