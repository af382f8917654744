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

std::string sceneClass(engine::Scene* scene) {
    if (auto* t = dynamic_cast<engine::TransitionScene*>(scene))
        return t->incoming() ? t->incoming()->layerClassName() : "TransitionScene";
    return scene ? scene->layerClassName() : "none";
}

std::string num(double v) {
    if (std::fabs(v) < 0.0005) v = 0;  // no "-0.000"
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

std::string jsonString(const std::string& s) {
    std::string out = "\"";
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
    out += ",\"worldBox\":" +
           rectJson(n.getNodeToWorldTransform().applyToRect({0, 0, cs.width, cs.height}));
    out += ",\"children\":[";
    bool first = true;
    for (const auto& c : n.getChildren()) {
        if (!first) out += ",";
        first = false;
        dumpNode(*c, out);
    }
    out += "]}";
}

// A piece of the script quoted in a message: a long line is cut short, so a
// runaway line (a file that is not a script) gives a readable message.
std::string clipped(const std::string& text) {
    constexpr std::size_t kMaxQuoted = 80;
    if (text.size() <= kMaxQuoted) return text;
    return text.substr(0, kMaxQuoted) + "... (" + std::to_string(text.size()) + " bytes)";
}

// `n` numbers, then up to `optional` more, then nothing.
bool parseFloats(std::istringstream& in, std::vector<float>& v, std::size_t n,
                 std::size_t optional = 0) {
    for (std::size_t i = 0; i < n + optional; ++i) {
        if (i >= n && (in >> std::ws).eof()) break;
        float x;
        if (!(in >> x) || !std::isfinite(x)) return false;
        v.push_back(x);
    }
    std::string rest;
    return !(in >> rest);
}

}  // namespace

HeadlessPlayer::HeadlessPlayer(const Options& options, std::ostream& out) : out_(out) {
    headless::Runner::Options ro;
    ro.assetRoot = options.assetRoot;
    ro.seed = options.seed;
    runner_ = std::make_unique<headless::Runner>(ro);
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
    runner_->frames(1);
    out_.flush();
}

HeadlessPlayer::~HeadlessPlayer() = default;

void HeadlessPlayer::print(const std::string& event) {
    out_ << num(runner_ ? runner_->director().totalTime() : 0.0) << ' ' << event << '\n';
}

// Named nodes (the scene members) print when they are shown or hidden.
void HeadlessPlayer::watchNamedNodes() {
    engine::Scene* scene = runner_->director().getRunningScene();
    if (scene != watchedScene_) {
        shown_.clear();
        watchedScene_ = scene;
    }
    if (!scene) return;
    scene->forEachInDrawOrder([this](engine::Node& n) {
        if (n.getName().empty()) return;
        auto [it, added] = shown_.emplace(n.getName(), n.isVisible());
        if (!added && it->second != n.isVisible()) {
            it->second = n.isVisible();
            print((n.isVisible() ? "show " : "hide ") + n.getName());
        }
    });
}

std::string HeadlessPlayer::dumpJson() const {
    std::string out;
    if (engine::Scene* s = runner_->director().getRunningScene())
        dumpNode(*s, out);
    else
        out = "null";
    return out;
}

bool HeadlessPlayer::execute(const std::string& rawLine, std::string* error) {
    std::string line = rawLine.substr(0, rawLine.find('#'));
    std::istringstream in(line);
    std::string cmd;
    if (!(in >> cmd)) return true;  // blank or comment
    std::vector<float> f;
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    headless::Runner& r = *runner_;
    if (cmd == "wait") {
        if (!parseFloats(in, f, 1) || f[0] < 0 || f[0] > 86400) return fail("usage: wait SECONDS");
        r.advance(static_cast<double>(f[0]));
    } else if (cmd == "frames") {
        if (!parseFloats(in, f, 1) || f[0] < 0 || f[0] > 5e6f || f[0] != std::floor(f[0]))
            return fail("usage: frames N");
        r.frames(static_cast<int>(f[0]));
    } else if (cmd == "down" || cmd == "move" || cmd == "up" || cmd == "cancel" || cmd == "tap") {
        // An optional pointer id after the point, for several fingers at once.
        if (!parseFloats(in, f, 2, 1) ||
            (f.size() == 3 && (f[2] < 0 || f[2] > 1000 || f[2] != std::floor(f[2]))))
            return fail("usage: " + cmd + " X Y [ID]");
        const int id = f.size() == 3 ? static_cast<int>(f[2]) : 0;
        if (cmd == "down") r.down(f[0], f[1], id);
        if (cmd == "move") r.move(f[0], f[1], id);
        if (cmd == "up") r.up(f[0], f[1], id);
        if (cmd == "cancel") r.cancel(f[0], f[1], id);
        if (cmd == "tap") r.tap(f[0], f[1], id);
    } else if (cmd == "drag") {
        if (!parseFloats(in, f, 5) || f[4] < 1 || f[4] > 100000 || f[4] != std::floor(f[4]))
            return fail("usage: drag X1 Y1 X2 Y2 N");
        r.drag(f[0], f[1], f[2], f[3], static_cast<int>(f[4]));
    } else if (cmd == "key") {
        std::string which, rest;
        if (!(in >> which) || (in >> rest)) return fail("usage: key back | key N");
        if (which == "back") {
            r.keyReleased(engine::KeyCode::Back);
        } else {
            char* end = nullptr;
            const long code = std::strtol(which.c_str(), &end, 10);
            if (*end != '\0' || code < 0 || code > 100000) return fail("usage: key back | key N");
            r.keyReleased(static_cast<engine::KeyCode>(code));
        }
    } else if (cmd == "background" || cmd == "foreground") {
        std::string rest;
        if (in >> rest) return fail("usage: " + cmd);
        if (cmd == "background")
            app_->applicationDidEnterBackground();
        else
            app_->applicationWillEnterForeground();
    } else if (cmd == "host") {
        std::string verb, method, value, rest;
        in >> verb >> method;
        if (verb == "answer" && (in >> value) && !(in >> rest) &&
            (value == "true" || value == "false")) {
            r.host().setAnswer(method, value == "true");
        } else if (verb == "missing" && !method.empty() && !(in >> rest)) {
            r.host().setMissing(method);
        } else {
            return fail("usage: host answer METHOD true|false | host missing METHOD");
        }
    } else if (cmd == "dump") {
        std::string rest;
        if (in >> rest) return fail("usage: dump");
        print("dump " + dumpJson());
    } else if (cmd == "shot") {
        std::string file, rest;
        if (!(in >> file) || (in >> rest)) return fail("usage: shot FILE");
        if (!screenshotter_)
            return fail("shot needs the offscreen renderer, which this build lacks");
        std::string why;
        if (!screenshotter_(r.director(), file, &why)) return fail("shot failed: " + clipped(why));
        print("shot " + file);
    } else if (cmd == "quit") {
        std::string rest;
        if (in >> rest) return fail("usage: quit");
        quit_ = true;
    } else {
        return fail("unknown command '" + clipped(cmd) + "'");
    }
    return true;
}

int HeadlessPlayer::run(std::istream& in, std::ostream& err) {
    std::string line;
    int number = 0;
    while (!quit_ && std::getline(in, line)) {
        ++number;
        std::string why;
        if (!execute(line, &why)) {
            out_.flush();
            err << "script line " << number << ": " << why << ": " << clipped(line) << '\n';
            return 2;
        }
        out_.flush();
    }
    return 0;
}

}  // namespace glintwick
