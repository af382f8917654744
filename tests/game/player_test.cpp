/*
 * Scripts of touches, waits and host answers are run through the headless player, and the tests
 * compare the lines it prints, where the number that opens a line is game time in seconds. The
 * first tests build the player in the process through play(), which returns the printed text;
 * later ones start the real program through runProgram() and look at its exit status and two
 * output streams. LoadingScene::sceneNum is a static shared by all these runs, so it has to be set
 * before a player or a loading scene is made. Times follow from 60 frames a second: frame 122
 * prints as 2.033.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "app/HeadlessPlayer.h"
#include "platform/script/ScriptRecorder.h"
#include "scenes/menus/LoadingScene.h"
#include "tests/support/ProgramRun.h"

namespace {

// Runs one script in a fresh player and returns what it printed, also when the run fails part way.
// `status` and `errors` may be null when a test does not need them.
std::string play(const std::string& script, int* status = nullptr, std::string* errors = nullptr) {
    // Other tests leave 3 in this static; without the reset a run would depend on which test came
    // before it.
    LoadingScene::sceneNum = 1;
    std::ostringstream out, err;
    glintwick::HeadlessPlayer player({GLINTWICK_ASSETS, 1}, out);
    std::istringstream in(script);
    const int rc = player.run(in, err);
    if (status) *status = rc;
    if (errors) *errors = err.str();
    return out.str();
}

// The whole text is compared, so an extra line, a changed order or a shifted time fails. The wait
// of 11 s takes 660 frames and the key falls in the next one: 661 / 60 = 11.017.
TEST(HeadlessPlayer, TitleScreenForElevenSeconds) {
    EXPECT_EQ(play("wait 11\nkey back\n"),
              "0.000 syslog main Glintwick native library started\n"
              "0.000 host showAddBanner\n"
              "0.000 stop-music\n"
              "0.000 music sounds/mainmusic.mp3 loop\n"
              "0.000 scene MainScene\n"
              "10.000 hide lips\n"
              "10.000 show smile\n"
              "11.017 host showExitDialogue\n"
              "11.017 log You pressed back button\n");
}

// Both runs share one process, so state the first leaves in statics would show up as a difference
// in the second. The searches afterwards prove that the equal texts really reached both scenes.
TEST(HeadlessPlayer, TheSameScriptPrintsTheSameLines) {
    const std::string script =
        "# to the selection and into the reception\n"
        "tap 220 201\nwait 0.5\ntap 867.8 277.83\nwait 1.2\ntap 480 263\nwait 1.2\ndump\n";
    const std::string first = play(script);
    EXPECT_EQ(first, play(script));
    EXPECT_NE(first.find("scene SelectionScene"), std::string::npos);
    EXPECT_NE(first.find("scene ReceptionScene"), std::string::npos);
    EXPECT_NE(first.find(" dump {\"type\":\"Scene\""), std::string::npos);
}

TEST(HeadlessPlayer, ABadLineStopsTheRunNamingTheLine) {
    struct Case {
        const char* script;
        const char* message;
    };
    // Besides an unknown command, the cases cover a missing coordinate, a negative wait, a drag of
    // zero steps and an answer that is neither true nor false.
    for (const Case c :
         {Case{"wait 1\njump 3\n", "script line 2: unknown command 'jump'"},
          Case{"tap 10\n", "script line 1: usage: tap X Y"},
          Case{"wait -1\n", "script line 1: usage: wait SECONDS"},
          Case{"drag 1 2 3 4 0\n", "script line 1: usage: drag X1 Y1 X2 Y2 N"},
          Case{"host answer isInterstialClosed maybe\n", "script line 1: usage: host"}}) {
        int status = 0;
        std::string errors;
        play(c.script, &status, &errors);
        EXPECT_EQ(status, 2) << c.script;
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    }
}

// The search restarts one character after each match, so overlapping matches count: "aa" is found
// twice in "aaa".
std::size_t occurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The game time at the start of the first line holding `what` from `from` on; -1 if none.
double timeOf(const std::string& text, const std::string& what, std::size_t from = 0) {
    const auto at = text.find(what, from);
    if (at == std::string::npos) return -1;
    // With no line break before the match it lies on the first line, which starts at 0. std::stod
    // then reads up to the space, so "10.000 show smile" gives 10.
    const auto lineStart = text.rfind('\n', at);
    return std::stod(text.substr(lineStart == std::string::npos ? 0 : lineStart + 1));
}

TEST(HeadlessPlayer, HostAnswersAndMissingMethodsApplyFromThenOn) {
    // The host is asked before the method goes missing, not after; nothing runs after quit.
    const std::string out =
        play("key back\nhost missing showExitDialogue\nkey back\nquit\nkey back\n");
    // The first press asks the host and logs, the second only logs because the method is missing
    // by then, and the third comes after quit: one host call, two log lines.
    EXPECT_EQ(occurrences(out, "host showExitDialogue"), 1u) << out;
    EXPECT_EQ(occurrences(out, "log You pressed back button"), 2u) << out;

    // The loading screen keeps counting while the host says the ad is open and
    // leaves on the tick after it says the ad closed.
    LoadingScene::sceneNum = 3;
    std::ostringstream lines, err;
    glintwick::HeadlessPlayer player({GLINTWICK_ASSETS, 1}, lines);
    // The loading scene is made after sceneNum is set to 3, the value with which these tests see
    // it lead to MainScene.
    player.runner().director().replaceScene(LoadingScene::createScene());
    std::istringstream in(
        "host answer isInterstialClosed false\nwait 2\nhost answer isInterstialClosed true\n"
        "wait 1\n");
    ASSERT_EQ(player.run(in, err), 0) << err.str();
    const std::string text = lines.str();
    const auto loading = text.find(" scene LoadingScene\n");
    ASSERT_NE(loading, std::string::npos) << text;
    const double opened = timeOf(text, " scene LoadingScene\n");
    // Searching from the loading line on passes over a title line printed before it.
    const double left = timeOf(text, " scene MainScene\n", loading);
    // timeOf gives -1 when the title was not reached, which this catches before the difference is
    // taken.
    ASSERT_GE(left, 0) << text;
    EXPECT_NEAR(left - opened, 2.0, 0.05) << text;
}

// The program itself: reads standard input line by line and exits with the status.
TEST(HeadlessPlayer, TheProgramRunsAScriptFromAFileAndFromStandardInput) {
    const char* binary = GLINTWICK_BINARY;
    const std::string script = ::testing::TempDir() + "/player-script.txt";
    // The unnamed stream is destroyed at the end of the statement, so the script is flushed and
    // closed before the program opens it.
    std::ofstream(script) << "wait 5.5\nquit\n";
    // Collects the command's standard output until it ends. The status comes from pclose and is a
    // wait status, not the bare exit code, so the checks below compare it with 0 alone.
    auto run = [&](const std::string& cmd, int* status) {
        std::string out;
        FILE* p = popen(cmd.c_str(), "r");
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        *status = pclose(p);
        return out;
    };
    int status = 0;
    const std::string fromFile =
        run(std::string(binary) + " --headless --assets '" GLINTWICK_ASSETS "' --script " + script,
            &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(fromFile.find("0.000 scene MainScene"), std::string::npos);
    // The doubled backslashes leave \n for the shell's printf to turn into line breaks, and 2>&1
    // brings the error message into the text that is read.
    const std::string fromStdin = run("printf 'wait 5.5\\nbogus\\n' | " + std::string(binary) +
                                          " --headless --assets '" GLINTWICK_ASSETS "' 2>&1",
                                      &status);
    EXPECT_NE(status, 0);
    EXPECT_NE(fromStdin.find("script line 2: unknown command 'bogus'"), std::string::npos);
    // Both runs start with the same wait, so the text from the file must be the beginning of the
    // other one. This needs the printed lines to arrive ahead of the error message.
    EXPECT_EQ(fromFile, fromStdin.substr(0, fromFile.size()));
}

}  // namespace

namespace {

// Each card, in its own run: the room's scene line 0.6 s after the touch.
TEST(HeadlessPlayerRoutes, EveryCardOpensItsRoomAfterTheSquash) {
    // In card order: card 1 opens rooms[0], card 6 opens rooms[5].
    const char* rooms[] = {"DressupScene", "ReceptionScene", "BedroomScene",
                           "LaundryScene", "BathroomScene",  "PoolCleaningScene"};
    for (int card = 1; card <= 6; ++card) {
        std::string script = "tap 220 201\nwait 0.5\n";
        // One tap on the arrow per card to pass, so none for card 1 and five for card 6.
        for (int i = 1; i < card; ++i) script += "tap 867.8 277.83\nwait 1.1\n";
        // The finger lifts after 0.55 s, before the room is due at 0.6 s; the last 0.1 s carries
        // the run to 0.65 s, past the opening.
        script += "down 480 263\nwait 0.55\nup 480 263\nwait 0.1\n";
        const std::string out = play(script);
        const std::string line = std::string(" scene ") + rooms[card - 1] + "\n";
        const auto at = out.find(line);
        ASSERT_NE(at, std::string::npos) << out;
        // The time of the touch and of the scene line.
        const auto touchLine = out.rfind("sound sounds/calbtn.mp3");
        ASSERT_NE(touchLine, std::string::npos);
        // On the first line rfind gives npos, and npos + 1 wraps round to 0, the start of the
        // text.
        const double touched = std::stod(out.substr(out.rfind('\n', touchLine) + 1));
        const double opened = std::stod(out.substr(out.rfind('\n', at) + 1));
        EXPECT_NEAR(opened - touched, 0.6, 0.02) << rooms[card - 1];
    }
}

// No answer about the ad is given here, so the countdown runs its full length; 12.5 s of script
// leaves half a second to spare.
TEST(HeadlessPlayerRoutes, ALoadingScreenForTheTitleLeavesAbout12SecondsLater) {
    LoadingScene::sceneNum = 3;
    std::ostringstream out, err;
    glintwick::HeadlessPlayer player({GLINTWICK_ASSETS, 1}, out);
    player.runner().director().replaceScene(LoadingScene::createScene());
    std::istringstream in("wait 12.5\n");
    ASSERT_EQ(player.run(in, err), 0);
    const std::string text = out.str();
    const auto loading = text.find(" scene LoadingScene\n");
    const auto title = text.find(" scene MainScene\n", loading);
    // This covers the loading line too: if that was not found, the search for the title began at
    // npos and found nothing either.
    ASSERT_NE(title, std::string::npos) << text;
    const double from = std::stod(text.substr(text.rfind('\n', loading) + 1));
    const double to = std::stod(text.substr(text.rfind('\n', title) + 1));
    EXPECT_NEAR(to - from, 12.0, 0.1);
    EXPECT_NE(text.find("host requestNewInterstitial"), std::string::npos);
}

// A recorded session replays in the headless player: the same touches on the
// same frames reach the same place.
TEST(ScriptRecorder, RecordedInputReplaysHeadless) {
    // The recorder is given absolute frame numbers and writes the gaps: 120 gives "frames 119",
    // then 122 - 120 = 2 and 200 - 122 = 78. A gap of 0, as between background and foreground,
    // writes no line.
    std::ostringstream script;
    script::ScriptRecorder rec(script);
    rec.touch(engine::TouchPhase::Began, {220, 201}, 120);
    rec.touch(engine::TouchPhase::Ended, {220.5f, 200.25f}, 122);
    rec.background(200);
    rec.foreground(200);
    rec.keyReleased(engine::KeyCode::Back, 260);
    EXPECT_EQ(script.str(),
              "# recorded input; replay with: glintwick --headless --script FILE\n"
              "frames 119\ndown 220.00 201.00\nframes 2\nup 220.50 200.25\n"
              "frames 78\nbackground\nforeground\nframes 60\nkey back\n");
    int status = -1;
    const std::string out = play(script.str(), &status);
    EXPECT_EQ(status, 0);
    // The replay lands on the recorded frames: the touch ends in frame 122, at 2.033 s, and the
    // key is released in frame 260, at 4.333 s.
    EXPECT_NE(out.find("2.033 scene SelectionScene"), std::string::npos) << out;
    EXPECT_NE(out.find("4.333 host showExitDialogue"), std::string::npos) << out;
}

}  // namespace

using test_support::ProgramRun;
using test_support::runCommand;
using test_support::scratch;

namespace {

// Given "\n" it counts finished lines, which is how a message is shown to be a single line.
std::size_t countOf(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The library starts once per player, however often the app goes to the
// background and comes back.
TEST(HeadlessPlayer, BackgroundAndForegroundDoNotStartTheLibraryAgain) {
    int status = -1;
    const std::string out = play("background\nforeground\nbackground\nforeground\n", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(countOf(out, "Glintwick native library started"), 1u) << out;
}

TEST(HeadlessPlayer, EveryCommandRefusesExtraWords) {
    for (const char* line : {"dump extra", "quit now", "background later", "foreground later",
                             "shot a.png b.png", "key back twice", "wait 1 2", "tap 1 2 3 4"}) {
        int status = 0;
        std::string errors;
        const std::string out = play(std::string(line) + "\n", &status, &errors);
        EXPECT_EQ(status, 2) << line;
        // Takes the characters before the first space, "dump" from "dump extra". Each line in the
        // list must hold a space, or the count would be npos.
        const std::string command(line, std::string(line).find(' '));
        EXPECT_NE(errors.find("script line 1: usage: " + command), std::string::npos) << errors;
        EXPECT_EQ(out.find(" dump "), std::string::npos) << line;
    }
}

// A runaway line (say, a file that is no script) is quoted short in the
// message, not echoed in full.
TEST(HeadlessPlayer, ALongBadLineIsQuotedShort) {
    const std::string line(10'000'000, 'x');
    int status = 0;
    std::string errors;
    play(line + "\n", &status, &errors);
    EXPECT_EQ(status, 2);
    EXPECT_NE(errors.find("script line 1: unknown command 'xxxx"), std::string::npos);
    // The length is told in place of the text. If this check fails it prints 400 characters at
    // most, not the ten million.
    EXPECT_NE(errors.find("(10000000 bytes)"), std::string::npos) << errors.substr(0, 400);
    EXPECT_LT(errors.size(), 400u);
}

// The program as a user runs it, `input` its standard input.
ProgramRun runProgram(const std::string& args, const std::string& input = "quit\n") {
    const std::string in = scratch("input.txt");
    std::ofstream(in) << input;
    // The quotes keep paths with spaces whole for the shell. `args` is passed as it is, so callers
    // quote their own values.
    return runCommand(std::string("'") + GLINTWICK_BINARY + "' " + args + " <'" + in + "'");
}

// The three literals are joined while compiling, which works because GLINTWICK_ASSETS is itself a
// string literal.
const std::string kAssetsSwitch = "--assets '" GLINTWICK_ASSETS "'";

TEST(GlintwickProgram, ABadSwitchGivesOneLineAndStatus2) {
    const std::string folder = ::testing::TempDir();
    // A valid script, so the case that uses it can be refused for its combination with --frames
    // alone.
    const std::string script = scratch("script.txt");
    std::ofstream(script) << "quit\n";
    struct Case {
        std::string args;
        const char* mentions;
    };
    // The seeds are negative, too large for 64 bits (21 digits), empty and absent. A folder given
    // as the script must be refused just like a path that does not exist.
    const Case cases[] = {
        {"--headless --seed -1", "--seed"},
        {"--headless --seed 123456789012345678901", "--seed"},
        {"--headless --seed ''", "--seed"},
        {"--headless --seed", "--seed"},
        {"--headless --script '" + folder + "'", "--script"},
        {"--headless --script '" + folder + "/no such script'", "--script"},
        {"--script '" + script + "' --frames 3", "--script"},  // a replay's frames are its script's
        {"--headless --bogus", "unknown argument \"--bogus\""},
        {"--headless stray", "unknown argument \"stray\""},
        {"--headless=yes", "--headless"},
        {"--headless --store-host 'a b'", "--store-host"},
        // The desktop window's switches (unknown where this build has none).
        {"--headless --size 960x640", "--size"},
        {"--frames 0", "--frames"},
        {"--size 0x640", "--size"},
        {"--missing showBanner", "--missing"},
    };
    for (const Case& c : cases) {
        const ProgramRun r = runProgram(kAssetsSwitch + " " + c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(countOf(r.err, "\n"), 1u) << c.args << ": " << r.err;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << c.args << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.args << ": nothing runs after a bad switch";
    }
}

TEST(GlintwickProgram, HelpListsTheSwitchesOfBothModes) {
    std::vector<std::string> switches = {"--headless", "--script FILE", "--seed N", "--assets DIR",
                                         "--store-host HOST"};
#if GLINTWICK_HAVE_SDL
    for (const char* s :
         {"--size WxH", "--offscreen", "--frames N", "--screenshot FILE", "--record FILE",
          "--missing METHOD", "--ad-never-closes", "--no-vsync", "--frame-times FILE"})
        switches.emplace_back(s);
#endif
    for (const char* help : {"--help", "-h", "--help-desktop"}) {
        const ProgramRun r = runProgram(help);
        EXPECT_EQ(r.status, 0) << help;
        EXPECT_EQ(r.err, "") << help;
        // The spaces on both sides make the switch a whole entry of the list, not a part of a
        // longer one.
        for (const std::string& s : switches)
            EXPECT_NE(r.out.find("  " + s + " "), std::string::npos) << help << " lacks " << s;
    }
}

TEST(GlintwickProgram, AMissingAssetsFolderIsSaidAndTheRunGoesOn) {
    const std::string missing = scratch("no assets here");
    const ProgramRun r = runProgram("--headless --assets '" + missing + "'", "wait 1\nquit\n");
    // A missing folder is a warning on standard error: the title scene still starts and the status
    // stays 0.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("assets folder not found: \"" + missing + "\""), std::string::npos)
        << r.err;
    EXPECT_NE(r.out.find("scene MainScene"), std::string::npos);
}

#if GLINTWICK_HAVE_SDL
// A shot draws with the real renderer offscreen and the run ends cleanly (in
// sanitizer builds too, where the GL driver's own allocations must not count
// as leaks of ours).
TEST(GlintwickProgram, AShotIsWrittenAndTheRunEndsCleanly) {
    const std::string file = scratch("shot.png");
    // A picture left by an earlier run would otherwise pass for the new one.
    std::remove(file.c_str());
    const ProgramRun r = runProgram("--headless " + kAssetsSwitch, "shot " + file + "\nquit\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("0.017 shot " + file), std::string::npos) << r.out;
    std::ifstream png(file, std::ios::binary);
    // Starts as zeros, so a missing or too short file fails the comparison with the eight bytes
    // that open every PNG.
    char signature[8] = {};
    png.read(signature, sizeof signature);
    EXPECT_EQ(std::string(signature, 8), "\x89PNG\r\n\x1a\n");
}
#endif

}  // namespace
