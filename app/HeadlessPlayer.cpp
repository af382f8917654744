/*
 * Turns script lines into calls on the running game and prints what the game does in response. The
 * constructor connects the printer to the runner's audio, host, log and scene changes before it
 * launches the game. After that, run reads a line, execute parses it and apply carries it out,
 * while events raised on the way come back through the observers to print, which stamps them with
 * the director's total time. Node visibility is compared through the frame observer, and a dump
 * walks the running scene recursively into one JSON string.
 */
#include "app/HeadlessPlayer.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

#include "app/AppDelegate.h"
#include "engine/runner/Transition.h"
#include "engine/scene/Sprite.h"

namespace glintwick {

namespace {

// During a transition the name comes from the incoming scene, so a printed scene change tells
// where the game is going rather than that a transition runs.
std::string sceneClass(engine::Scene* scene) {
    if (auto* t = dynamic_cast<engine::TransitionScene*>(scene))
        return t->incoming() ? t->incoming()->layerClassName() : "TransitionScene";
    return scene ? scene->layerClassName() : "none";
}

std::string num(double v) {
    // The limit is half of the last printed digit: -0.0004 becomes 0 and prints as 0.000, while
    // -0.0006 still prints as -0.001.
    if (std::fabs(v) < 0.0005) v = 0;  // no "-0.000"
    // The largest float needs 39 digits, a sign, the point and three decimals, so it fits;
    // snprintf would cut a longer double short.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}
std::string num(float v) {
    return num(static_cast<double>(v));
}

std::string jsonString(const std::string& s) {
    std::string out = "\"";
    // Reading the bytes as unsigned keeps those of 0x80 and above, as in UTF-8 text, out of the
    // control character branch; as negative values they would be escaped.
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out + "\"";
}

std::string rectJson(const engine::Rect& r) {
    return std::string("[")
        .append(num(r.origin.x))
        .append(",")
        .append(num(r.origin.y))
        .append(",")
        .append(num(r.size.width))
        .append(",")
        .append(num(r.size.height))
        .append("]");
}

// Appends to the caller's string instead of returning one, so the whole tree is built in a single
// buffer. Optional keys (name, picture) are left out when they do not apply, so a reader must not
// count on them.
void dumpNode(engine::Node& n, std::string& out) {
    out += "{\"type\":" + jsonString(n.typeName());
    if (!n.getName().empty()) out += ",\"name\":" + jsonString(n.getName());
    if (auto* s = dynamic_cast<engine::Sprite*>(&n))
        out += ",\"picture\":" + jsonString(s->pictureName());
    out += ",\"position\":[" + num(n.getPositionX()) + "," + num(n.getPositionY()) + "]";
    out += ",\"scale\":[" + num(n.getScaleX()) + "," + num(n.getScaleY()) + "]";
    out += ",\"rotation\":" + num(n.getRotation());
    out += ",\"anchor\":[" + num(n.getAnchorPoint().x) + "," + num(n.getAnchorPoint().y) + "]";
    out += ",\"z\":" + std::to_string(n.getLocalZOrder());
    out += ",\"tag\":" + std::to_string(n.getTag());
    out += std::string(",\"visible\":") + (n.isVisible() ? "true" : "false");
    out += ",\"opacity\":" + std::to_string(n.getOpacity());
    out += ",\"box\":" + rectJson(n.getBoundingBox());
    const engine::Size cs = n.getContentSize();
    // The node's own rectangle, from (0, 0) to its content size, is taken through the full
    // node-to-world transform, so the scale and position of its ancestors are included.
    out += ",\"worldBox\":" +
           rectJson(n.getNodeToWorldTransform().applyToRect({0, 0, cs.width, cs.height}));
    out += ",\"children\":[";
    bool first = true;
    for (const auto& c : n.getChildren()) {
        // The comma goes before each child but the first, which leaves none trailing; JSON does
        // not allow one.
        if (!first) out += ",";
        first = false;
        dumpNode(*c, out);
    }
    out += "]}";
}

}  // namespace

HeadlessPlayer::HeadlessPlayer(const Options& options, std::ostream& out)
    : HeadlessPlayer(options, out, PlatformHooks{}) {}

HeadlessPlayer::HeadlessPlayer(const Options& options, std::ostream& out,
                               const PlatformHooks& hooks)
    : out_(out) {
    headless::Runner::Options ro;
    ro.assetRoot = options.assetRoot;
    ro.seed = options.seed;
    ro.adjustServices = hooks.adjustServices;
    ro.touchSink = hooks.touchSink;
    ro.directorReady = hooks.directorReady;
    ro.frameStep = hooks.frameStep;
    runner_ = std::make_unique<headless::Runner>(ro);
    // The observers have to be in place before the launch below, or the start-up line and the
    // first scene would go unprinted. They capture this player, which owns the runner that calls
    // them.
    auto printer = [this](const std::string& e) { print(e); };
    runner_->audio().setObserver(printer);
    runner_->host().setObserver(printer);
    runner_->log().setObserver(printer);
    runner_->director().setSceneObserver(
        [this](engine::Scene* s) { print("scene " + sceneClass(s)); });

    runner_->setFrameObserver([this] { watchNamedNodes(); });

    // The library starts once per player: one start-up line, then launching.
    app_ = &nativeStartup();
    app_->initGLContextAttrs();
    app_->applicationDidFinishLaunching();
    // One frame is stepped before any command is read, so a script's first line acts on a game
    // that has already run a frame.
    runner_->frames(1);
    out_.flush();
}

HeadlessPlayer::~HeadlessPlayer() = default;

void HeadlessPlayer::print(const std::string& event) {
    // Without a runner there is no clock to ask, so the stamp is 0.000.
    out_ << num(runner_ ? runner_->director().totalTime() : 0.0) << ' ' << event << '\n';
}

// Named nodes (the scene members) print when they are shown or hidden.
void HeadlessPlayer::watchNamedNodes() {
    engine::Scene* scene = runner_->director().getRunningScene();
    // A new scene starts with an empty record, so its nodes are not compared with those of the
    // scene before. The stored pointer is only compared, never followed.
    if (scene != watchedScene_) {
        shown_.clear();
        watchedScene_ = scene;
    }
    if (!scene) return;
    scene->forEachInDrawOrder([this](engine::Node& n) {
        if (n.getName().empty()) return;
        // The first sighting of a name only records its state and prints nothing; emplace leaves
        // an existing entry as it was, so a later difference is a real change. The key is the name
        // alone, so nodes sharing a name share one entry.
        auto [it, added] = shown_.emplace(n.getName(), n.isVisible());
        if (!added && it->second != n.isVisible()) {
            it->second = n.isVisible();
            print((n.isVisible() ? "show " : "hide ") + n.getName());
        }
    });
}

std::string dumpSceneJson(engine::Scene* scene) {
    if (!scene) return "null";
    std::string out;
    dumpNode(*scene, out);
    return out;
}

std::string HeadlessPlayer::dumpJson() const {
    return dumpSceneJson(runner_->director().getRunningScene());
}

// A line that cannot be read and a command that cannot be carried out both come back as false with
// a reason, so the caller handles them alike.
bool HeadlessPlayer::execute(const std::string& line, std::string* error) {
    ScriptCommand c;
    if (!parseScriptLine(line, c, error)) return false;
    return apply(c, error);
}

bool HeadlessPlayer::apply(const ScriptCommand& c, std::string* error) {
    using Kind = ScriptCommand::Kind;
    headless::Runner& r = *runner_;
    switch (c.kind) {
        case Kind::Blank:
            break;
        case Kind::Wait:
            r.advance(c.seconds);
            break;
        case Kind::Frames:
            r.frames(c.count);
            break;
        case Kind::Down:
            r.down(c.x, c.y, c.count);
            break;
        case Kind::Move:
            r.move(c.x, c.y, c.count);
            break;
        case Kind::Up:
            r.up(c.x, c.y, c.count);
            break;
        case Kind::Cancel:
            r.cancel(c.x, c.y, c.count);
            break;
        case Kind::Tap:
            r.tap(c.x, c.y, c.count);
            break;
        case Kind::Drag:
            r.drag(c.x, c.y, c.x2, c.y2, c.count);
            break;
        case Kind::Key:
            // The parser stores -1 for the back key and refuses negative codes, so the sign alone
            // tells the two forms apart.
            r.keyReleased(c.count < 0 ? engine::KeyCode::Back
                                      : static_cast<engine::KeyCode>(c.count));
            break;
        case Kind::Background:
            app_->applicationDidEnterBackground();
            break;
        case Kind::Foreground:
            app_->applicationWillEnterForeground();
            break;
        case Kind::HostAnswer:
            r.host().setAnswer(c.text, c.answer);
            break;
        case Kind::HostMissing:
            r.host().setMissing(c.text);
            break;
        case Kind::Dump:
            print("dump " + dumpJson());
            break;
        case Kind::Shot: {
            // Without a screenshotter the command fails instead of being skipped, which ends the
            // script with an error.
            if (!screenshotter_) {
                if (error) *error = "shot needs the offscreen renderer, which this build lacks";
                return false;
            }
            std::string why;
            if (!screenshotter_(r.director(), c.text, &why)) {
                if (error) *error = "shot failed: " + clippedForMessage(why);
                return false;
            }
            print("shot " + c.text);
            break;
        }
        case Kind::Quit:
            // Only the flag is set here; the loop in run tests it before reading another line.
            quit_ = true;
            break;
    }
    return true;
}

int HeadlessPlayer::run(std::istream& in, std::ostream& err) {
    std::string line;
    int number = 0;
    // The quit test comes first, so no input is consumed after a quit or once the runner has
    // stopped.
    while (!quitRequested() && std::getline(in, line)) {
        // Blank and comment lines count too, so the number in an error message is the line's place
        // in the script.
        ++number;
        std::string why;
        if (!execute(line, &why)) {
            // What earlier commands printed goes out before the error, which keeps the order right
            // when both streams end up in one place.
            out_.flush();
            err << "script line " << number << ": " << why << ": " << clippedForMessage(line)
                << '\n';
            return 2;
        }
        // Flushing after each command lets a program that feeds the script through a pipe see the
        // result before it sends the next line.
        out_.flush();
    }
    return 0;
}

}  // namespace glintwick
