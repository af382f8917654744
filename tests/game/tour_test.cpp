// The whole tour, end to end, by touches alone with the committed assets:
// title screen, room selection, reception, bedroom, laundry (washing, drying),
// loading screen, bathroom, pool area, loading screen, title screen; then
// dress-up, loading screen, reception. The rooms' legs are the rooms' own
// committed player scripts (tests/scripts/NAME-playthrough.txt, checked by
// each room's test), joined here into one script; the dress-up's leg is
// played by its buttons and recorded. The joined script is committed as
// tests/scripts/tour.txt and its output, in short, as tour.expected:
//   GLINTWICK_WRITE_SCRIPTS=$PWD/tests/scripts build/dev/tests/game/game_tests
//   --gtest_filter='Tour.*'

#include <gtest/gtest.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "app/HeadlessPlayer.h"
#include "engine/runner/Transition.h"
#include "platform/script/ScriptRecorder.h"
#include "scenes/dressup/DressupScene.h"
#include "scenes/menus/MainScene.h"
#include "scenes/menus/SelectionScene.h"

namespace {

const std::string kScripts = std::string(GLINTWICK_SOURCE_DIR) + "/tests/scripts/";

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A room's committed script cut in two: the way from the title screen to the
// room's card (up to the wait after the card), and the room itself. Host
// settings before the way belong to the room and move to its part.
struct RoomScript {
    std::string route, room;
};

RoomScript split(const std::string& file) {
    const std::vector<std::string> lines = linesOf(readText(kScripts + file));
    RoomScript s;
    std::string settings;
    std::size_t i = 0;
    for (; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (l.empty() || l[0] == '#') continue;
        if (l.rfind("host ", 0) == 0) {
            settings += l + "\n";
            continue;
        }
        s.route += l + "\n";
        // The centre card, then the wait for its squash and the wipe.
        if (l == "tap 480 263" && i + 1 < lines.size()) {
            s.route += lines[++i] + "\n";
            ++i;
            break;
        }
    }
    s.room = settings;
    for (; i < lines.size(); ++i)
        if (!lines[i].empty() && lines[i][0] != '#') s.room += lines[i] + "\n";
    return s;
}

struct Leg {
    const char* file;
    const char* leavesFor;  // the scene on screen once the leg has been played
};
// The legs in the order of the route table; each ends by its room's next
// button and the script's own wait after it.
const Leg kRoomLegs[] = {
    {"reception-playthrough.txt", "BedroomScene"},
    {"bedroom-playthrough.txt", "LaundryScene"},
    {"laundry-playthrough.txt", "BathroomScene"},
    {"bathroom-playthrough.txt", "PoolCleaningScene"},
    {"pool-playthrough.txt", "MainScene"},
};
// A room entered by a next button or a loading screen, not by its card, gets
// the same time to come in before its first touch as the room's script gives it.
const std::string kSettle = "wait 1.2\n";

std::string classOf(engine::Scene* s) {
    if (auto* t = dynamic_cast<engine::TransitionScene*>(s)) s = t->incoming();
    return s && s->layerClassName() ? s->layerClassName() : "";
}

// The player's output in short: scene changes, host calls and log lines,
// without the laundry's carry log ("colliding ....", a line a frame). A host
// call repeated on every tick of a loading screen is given once, with its
// count at the next change of scene.
std::string shortOutput(const std::string& out) {
    std::string kept;
    std::vector<std::pair<std::string, int>> polls;
    for (const std::string& line : linesOf(out)) {
        const std::size_t space = line.find(' ');
        if (space == std::string::npos) continue;
        const std::string what = line.substr(space + 1);
        if (what.rfind("scene ", 0) == 0) {
            for (const auto& [method, n] : polls)
                if (n > 1) kept += "  (" + method + " " + std::to_string(n) + " times)\n";
            polls.clear();
        }
        if (what == "host showAdmobInterstitial" || what == "host isInterstialClosed") {
            bool seen = false;
            for (auto& [method, n] : polls)
                if (method == what) seen = ++n > 0;
            if (seen) continue;
            polls.emplace_back(what, 1);
        }
        if (what == "log colliding ....") continue;
        for (const char* kind : {"scene ", "host ", "log ", "syslog "})
            if (what.rfind(kind, 0) == 0) kept += line + "\n";
    }
    return kept;
}

struct Tour : ::testing::Test {
    std::ostringstream out;
    glintwick::HeadlessPlayer player{{GLINTWICK_ASSETS, 1}, out};
    std::string script;

    void SetUp() override {
        LoadingScene::sceneNum = 1;
        LoadingScene::currentTime = 12.0f;
    }
    std::string now() { return classOf(player.runner().scene()); }
    void play(const std::string& part) {
        script += part;
        std::istringstream in(part);
        std::ostringstream err;
        ASSERT_EQ(player.run(in, err), 0) << err.str();
    }
    void tapNode(const engine::Node* n) {
        const engine::Vec2 c = GameFixture::worldCentre(n);
        player.runner().tap(c.x, c.y);
    }
    template <class T>
    T* layer() {
        return player.runner().layer<T>();
    }
};

TEST_F(Tour, TheWholeTourByTouchesAlone) {
    script =
        "# The whole tour by touches alone, joined from the rooms' scripts by the tour test\n"
        "# (tests/game/tour_test.cpp); its output in short: tour.expected.\n";
    play("# title screen, room selection, the reception's card\n" + split(kRoomLegs[0].file).route);
    ASSERT_EQ(now(), "ReceptionScene");
    for (const Leg& leg : kRoomLegs) {
        SCOPED_TRACE(leg.file);
        play(std::string("# ") + leg.file + "\n" + split(leg.file).room);
        ASSERT_EQ(now(), leg.leavesFor) << "at " << player.runner().director().totalTime();
        play(kSettle);
    }

    // The dress-up from its card, through the loading screen to the reception.
    std::ostringstream recorded;
    script::ScriptRecorder recorder(recorded);
    player.runner().setRecorder(&recorder);
    auto* title = layer<MainScene>();
    ASSERT_NE(title, nullptr);
    tapNode(title->playButton);
    player.runner().advance(0.5);
    auto* selection = layer<SelectionScene>();
    ASSERT_NE(selection, nullptr);
    tapNode(selection->cards[0]);
    player.runner().advance(1.2);
    auto* dressup = layer<DressupScene>();
    ASSERT_NE(dressup, nullptr);
    for (const engine::Node* button :
         {dressup->dressButton, dressup->capButton, dressup->shoesButton, dressup->nextButton})
        tapNode(button);
    player.runner().setRecorder(nullptr);
    play(kSettle);
    // The recorder counts frames from the runner's first; the leg starts right
    // after the script so far.
    std::string leg;
    bool first = true;
    for (const std::string& line : linesOf(recorded.str())) {
        if (line.empty() || line[0] == '#') continue;
        if (first && line.rfind("frames ", 0) == 0) continue;
        first = false;
        leg += line + "\n";
    }
    script.insert(script.size() - kSettle.size(),
                  "# the dress-up's card, its three clothes buttons and its next button\n" + leg);
    EXPECT_EQ(now(), "ReceptionScene");

    // Every change of scene, in the order of the game's route table.
    std::vector<std::string> scenes;
    for (const std::string& line : linesOf(out.str()))
        if (auto at = line.find(" scene "); at != std::string::npos)
            scenes.push_back(line.substr(at + 7));
    const std::vector<std::string> route = {
        "MainScene",      "SelectionScene", "ReceptionScene",    "BedroomScene",  "LaundryScene",
        "LoadingScene",   "BathroomScene",  "PoolCleaningScene", "LoadingScene",  "MainScene",
        "SelectionScene", "DressupScene",   "LoadingScene",      "ReceptionScene"};
    EXPECT_EQ(scenes, route);

    EXPECT_EQ(out.str().find(" log engine: "), std::string::npos)
        << "a picture or sheet is missing";
    const std::string expected = shortOutput(out.str());
    if (const char* dir = std::getenv("GLINTWICK_WRITE_SCRIPTS")) {
        std::ofstream(std::string(dir) + "/tour.txt", std::ios::binary) << script;
        std::ofstream(std::string(dir) + "/tour.expected", std::ios::binary) << expected;
    }
    // Compared whole; the replay test below says which line differs.
    EXPECT_TRUE(readText(kScripts + "tour.txt") == script)
        << "tests/scripts/tour.txt is not this tour; renew it with "
           "GLINTWICK_WRITE_SCRIPTS=$PWD/tests/scripts";
    EXPECT_TRUE(readText(kScripts + "tour.expected") == expected)
        << "tests/scripts/tour.expected is not this tour's output:\n"
        << expected;
}

// The committed tour script, replayed from the start in a new player, prints
// the committed output line by line, and the same again the second time.
TEST(TourScript, ReplaysLineByLineAndTheSameTwice) {
    std::string first;
    for (int run = 0; run < 2; ++run) {
        LoadingScene::sceneNum = 1;
        LoadingScene::currentTime = 12.0f;
        std::ostringstream out, err;
        glintwick::HeadlessPlayer player({GLINTWICK_ASSETS, 1}, out);
        std::istringstream in(readText(kScripts + "tour.txt"));
        ASSERT_EQ(player.run(in, err), 0) << err.str();
        const std::vector<std::string> got = linesOf(shortOutput(out.str()));
        const std::vector<std::string> want = linesOf(readText(kScripts + "tour.expected"));
        ASSERT_GT(want.size(), 20u) << "tests/scripts/tour.expected is missing";
        for (std::size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
            ASSERT_LT(i, got.size()) << "the output stops before line " << i + 1 << ": " << want[i];
            ASSERT_LT(i, want.size()) << "extra line " << i + 1 << ": " << got[i];
            ASSERT_EQ(got[i], want[i]) << "line " << i + 1;
        }
        if (run == 0)
            first = out.str();
        else
            EXPECT_EQ(out.str(), first) << "the whole output, every sound and member, differs";
    }
}

}  // namespace
