// Touches that real fingers make and scripted taps rarely do: cancelled
// touches, a pointer reported down twice, two fingers at once, double taps.
#include <sstream>
#include <string>

#include "GameFixture.h"
#include "app/HeadlessPlayer.h"
#include "platform/script/ScriptRecorder.h"
#include "scenes/cleaning/ReceptionScene.h"
#include "scenes/menus/MainScene.h"

namespace {

using engine::Sprite;
using engine::Vec2;

std::string play(const std::string& script) {
    LoadingScene::sceneNum = 1;
    std::ostringstream out, err;
    glintwick::HeadlessPlayer player({GLINTWICK_ASSETS, 1}, out);
    std::istringstream in(script);
    EXPECT_EQ(player.run(in, err), 0) << err.str();
    return out.str();
}

std::size_t count(const std::string& text, const std::string& line) {
    std::size_t n = 0;
    for (auto at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
    return n;
}

// Through the dress-up to the loading screen; there the full-screen ad covers
// the view and the system cancels the finger that was down. The countdown
// goes on and the loading screen leaves for the reception.
TEST(TouchScripts, ACancelledTouchLetsTheLoadingScreenGoOn) {
    const std::string out = play(
        "tap 220 201\nwait 0.5\ntap 480 263\nwait 1.2\ntap 851 321\ntap 847 442\ntap 855 209\n"
        "wait 0.1\ntap 885 540\nwait 1\ndown 480 320\ncancel 480 320\nwait 60\n");
    const auto loading = out.find(" scene LoadingScene\n");
    ASSERT_NE(loading, std::string::npos) << out;
    EXPECT_NE(out.find(" scene ReceptionScene\n", loading), std::string::npos) << out;
}

// A second down on a pointer that is already down (its up was lost) ends the
// first touch for the button menu too, so the play button still works.
TEST(TouchScripts, APointerReportedDownTwiceLeavesTheButtonsWorking) {
    const std::string out = play("down 220 201\ndown 5 5\ntap 220 201\nwait 1\n");
    EXPECT_EQ(count(out, " scene SelectionScene\n"), 1u) << out;
}

// Two fingers on the loading screen: the game stays paused until both lift.
TEST(TouchScripts, TheLoadingScreenStaysPausedUntilTheLastFingerLifts) {
    const std::string script =
        "tap 220 201\nwait 0.5\ntap 480 263\nwait 1.2\ntap 851 321\ntap 847 442\ntap 855 209\n"
        "wait 0.1\ntap 885 540\nwait 1\ndown 300 300 0\ndown 600 300 1\nup 300 300 0\n"
        "wait 30\n";
    const std::string held = play(script);
    EXPECT_EQ(held.find(" scene ReceptionScene\n"), std::string::npos) << "one finger still down";
    const std::string lifted = play(script + "up 600 300 1\nwait 13\n");
    EXPECT_NE(lifted.find(" scene ReceptionScene\n"), std::string::npos) << lifted;
}

struct Fingers : GameFixture {
    // A point inside `s` and inside no other sprite of `list`.
    static Vec2 pointOnlyIn(const Sprite* s, const engine::SpriteList& list) {
        const engine::Rect box = s->getBoundingBox();
        for (int i = 1; i < 8; ++i)
            for (int j = 1; j < 8; ++j) {
                const Vec2 p{box.minX() + box.size.width * static_cast<float>(i) / 8,
                             box.minY() + box.size.height * static_cast<float>(j) / 8};
                bool alone = true;
                for (const Sprite* other : list)
                    if (other != s && other->getBoundingBox().containsPoint(p)) alone = false;
                if (alone) return p;
            }
        ADD_FAILURE() << "no point of " << s->getName() << " is clear of the others";
        return box.origin;
    }
};

TEST_F(Fingers, ASecondFingerCannotTakeOverTheObjectTheFirstOneCarries) {
    runner.run(ReceptionScene::createScene());
    auto* room = layer<ReceptionScene>();
    ASSERT_NE(room, nullptr);
    Sprite* first = room->strayPieces[0];
    Sprite* second = room->strayPieces[1];
    const Vec2 a = pointOnlyIn(first, room->strayPieces);
    const Vec2 b = pointOnlyIn(second, room->strayPieces);
    const Vec2 secondAt = second->getPosition();

    runner.down(a.x, a.y, 0);
    runner.down(b.x, b.y, 1);
    EXPECT_EQ(room->heldPiece, first);
    EXPECT_EQ(runner.audio().countEffect("sounds/tools_picked.mp3"), 1u)
        << "the second finger picks nothing";
    runner.move(400, 300, 0);
    EXPECT_EQ(first->getPosition(), Vec2(400, 300));
    EXPECT_EQ(second->getPosition(), secondAt);
    runner.move(450, 350, 1);  // the ignored finger moves nothing
    EXPECT_EQ(first->getPosition(), Vec2(400, 300));
    EXPECT_EQ(second->getPosition(), secondAt);
    runner.up(450, 350, 1);
    EXPECT_TRUE(room->carryingPiece) << "lifting the ignored finger drops nothing";

    // Once the first finger lifts, the next finger down is followed.
    runner.up(400, 300, 0);
    runner.down(b.x, b.y, 1);
    EXPECT_EQ(room->heldPiece, second);
    runner.up(b.x, b.y, 1);
}

TEST_F(Fingers, TwoPressesOfPlayInOneFrameOpenOneRoomSelection) {
    int made = 0;
    director().setSceneObserver([&made](engine::Scene*) { ++made; });
    runner.run(MainScene::createScene());
    made = 0;
    for (int i = 0; i < 2; ++i) {
        runner.down(220, 201);
        runner.up(220, 201);
    }
    runner.frames(2);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(runner.audio().countEffect("sounds/btnclick.wav"), 1u);
    EXPECT_EQ(sceneClass(), "SelectionScene");
}

}  // namespace

namespace {

// Several fingers in a script: an optional whole pointer id after the point.
TEST(TouchScripts, APointerIdFollowsThePointAndNothingElseDoes) {
    struct Case {
        const char* line;
        bool ok;
    };
    for (const Case c :
         {Case{"tap 10 20\n", true}, Case{"tap 10 20 3\n", true}, Case{"down 10 20 0\n", true},
          Case{"tap 10 20 1.5\n", false}, Case{"tap 10 20 -1\n", false},
          Case{"cancel 10 20 1 2\n", false}, Case{"move 10 20 x\n", false}}) {
        LoadingScene::sceneNum = 1;
        std::ostringstream out, err;
        glintwick::HeadlessPlayer player({GLINTWICK_ASSETS, 1}, out);
        std::istringstream in(c.line);
        EXPECT_EQ(player.run(in, err), c.ok ? 0 : 2) << c.line;
        if (!c.ok) {
            EXPECT_NE(err.str().find("X Y [ID]"), std::string::npos) << err.str();
        }
    }
}

TEST(TouchScripts, TheRecorderWritesAPointerIdOtherThanZero) {
    std::ostringstream script;
    script::ScriptRecorder rec(script);
    rec.touch(engine::TouchPhase::Began, {1, 2}, 1, 0);
    rec.touch(engine::TouchPhase::Began, {3, 4}, 1, 2);
    rec.touch(engine::TouchPhase::Cancelled, {3, 4}, 1, 2);
    EXPECT_EQ(script.str(),
              "# recorded input; replay with: glintwick --headless --script FILE\n"
              "down 1.00 2.00\ndown 3.00 4.00 2\ncancel 3.00 4.00 2\n");
}

}  // namespace
