#include "platform/sdl/DesktopPlatform.h"

#include "platform/script/ScriptRecorder.h"

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <ostream>

#include "engine/runner/Transition.h"
#include "engine/scene/Node.h"
#include "platform/sdl/CacheFolder.h"
#include "platform/sdl/GlDrivers.h"
#include "platform/sdl/ResidentMemory.h"

namespace sdl {

namespace {

constexpr const char* kProgram = "glintwick";
constexpr engine::Size kOverlayCanvas{960, 640};

double realSeconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

std::string noDisplayMessage(const std::string& detail) {
    return "no display found (" + detail + "): run `" + std::string(kProgram) +
           " --headless` instead, or `" + kProgram + " --offscreen` to draw without a window";
}

// A scene's class; a transition's is its incoming scene's.
std::string sceneClass(const engine::Scene* scene) {
    if (auto* t = dynamic_cast<const engine::TransitionScene*>(scene)) scene = t->incoming();
    return scene ? scene->layerClassName() : "none";
}

// What still reaches a replay from the window: closing it, its size, the overlay key.
bool reachesScriptedRun(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            return true;
        case SDL_WINDOWEVENT:
            return e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED;
        case SDL_KEYDOWN:
            return e.key.keysym.sym == SDLK_F3;
        default:
            return false;
    }
}

}  // namespace

DesktopPlatform::DesktopPlatform(const DesktopOptions& options, engine::LogSink* log)
    : options_(options) {
    if (!log) {
        ownLog_ = std::make_unique<engine::StderrLog>();
        log = ownLog_.get();
    }
    log_ = log;
}

std::unique_ptr<DesktopPlatform> DesktopPlatform::create(const DesktopOptions& options,
                                                         const engine::GLContextAttrs& attrs,
                                                         std::string* error, int* exitCode,
                                                         engine::LogSink* log) {
    std::unique_ptr<DesktopPlatform> p(new DesktopPlatform(options, log));
    GlWindow::Config config;
    config.title = "Glintwick";
    config.width = options.width;
    config.height = options.height;
    config.offscreen = options.offscreen;
    config.vsync = options.vsync;
    config.attrs = attrs;
    const std::string assetRoot = options.assetRoot.empty() ? "assets" : options.assetRoot;
    std::error_code ec;
    if (!std::filesystem::is_directory(assetRoot, ec))
        p->info("assets folder not found: \"" + assetRoot +
                "\" (pictures and sounds will be missing)");
    p->assets_ = std::make_unique<engine::DirectoryAssets>(assetRoot);
    WindowError why = WindowError::None;
    std::string message;
    p->window_ = GlWindow::create(config, &why, &message);
    if (!p->window_) {
        if (error) *error = why == WindowError::NoDisplay ? noDisplayMessage(message) : message;
        if (exitCode) *exitCode = kExitCannotStart;
        return nullptr;
    }
    // A run that stops before its first frame (a file it cannot write) still
    // leaves the driver's lifelong allocations traceable to it.
    keepGlDriversLoaded();
    // The audio engine queues what the game asks for until the first frame
    // starts it (see drawFrame), once the GL driver's libraries are loaded, so
    // the mixer's loading does not queue behind them in the dynamic linker:
    // where there is no device, stopping SDL's audio again runs on a thread of
    // its own; where there is one, the mixer's library loads on a thread of
    // its own, and the mixer opens once the first frame is shown.
    p->audio_ = std::make_unique<SdlMixerAudio>(p->assets_.get(), p->log_);

    gles::GlesRenderer::Options rendering;
    rendering.solidOverlay = true;  // the banner strip, the simulated ad, the debug figures
    // A start after the first takes its shader programs from the driver's
    // binaries of them, kept in the user's cache folder: it skips the
    // driver's shader compiler, whose first use is most of the first frame's
    // shader making here (several milliseconds and megabytes).
    std::optional<std::filesystem::path> programs = options.programCache;
    if (!programs) {
        if (auto caches = userCacheFolder()) programs = *caches / "programs";
    }
    if (programs && !programs->empty()) {
        p->programBinaries_ = std::make_unique<gles::ProgramBinaryFolder>(*programs);
        rendering.programBinaries = p->programBinaries_.get();
        rendering.glProcAddress = SDL_GL_GetProcAddress;
    }
    p->renderer_ = std::make_unique<gles::GlesRenderer>(p->log_, rendering);
    p->renderer_->setTaskRunner(&p->workers_);
    // The shaders are made in the first frame, after that frame has handed its
    // pictures to the worker threads: the compile then runs while they decode,
    // where making them here would add its time to the start.

    DesktopHost::Options hostOptions;
    hostOptions.missing.insert(options.missingMethods.begin(), options.missingMethods.end());
    hostOptions.adNeverCloses = options.adNeverCloses;
    DesktopPlatform* self = p.get();
    DesktopHost::Hooks hooks;
    hooks.clock = [self] { return self->clock(); };
    hooks.confirmQuit = [self] { return self->confirmQuit(); };
    hooks.quit = [self] { self->requestQuit(); };
    hooks.openUrl = [self](const std::string& url) { return self->openUrl(url); };
    hooks.answered = [self](std::string_view method, bool answer) {
        self->hostAnswered(method, answer);
    };
    p->host_ = std::make_unique<DesktopHost>(std::move(hostOptions), std::move(hooks), p->log_);

    p->startSeconds_ = realSeconds();
    int w = 0, h = 0;
    p->window_->drawableSize(w, h);
    p->renderer_->setFramebufferSize(w, h);
    // The full-screen ad is painted opaque over the whole window after the frame.
    p->renderer_->setCoveredQuery([self] { return self->host_->adOnScreen(); });
    return p;
}

DesktopPlatform::~DesktopPlatform() {
    // The renderer's GL objects go before the context that owns them. The
    // audio goes last: where no device opened, its driver is still being
    // stopped on a thread of its own (SDL's device watcher wakes only every
    // tenth of a second), and the window closes meanwhile.
    host_.reset();
    renderer_.reset();
    window_.reset();
    audio_.reset();
}

void DesktopPlatform::info(const std::string& line) {
    log_->system(engine::LogPriority::Info, "desktop", line);
}

engine::Services DesktopPlatform::services() {
    engine::Services s;
    s.assets = assets_.get();
    s.renderer = renderer_.get();
    s.audio = audio_.get();
    s.host = host_.get();
    s.log = log_;
    if (options_.seed) {
        s.seed = *options_.seed;
    } else if (!options_.offscreen) {
        s.seed =
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }
    return s;
}

void DesktopPlatform::setRecorder(script::ScriptRecorder* recorder) {
    recorder_ = recorder;
    recordedAnswers_.clear();
    if (!recorder_) return;
    const std::uint64_t frame = director_ ? director_->frameCount() : 0;
    for (const std::string& method : options_.missingMethods) recorder_->hostMissing(method, frame);
}

void DesktopPlatform::hostAnswered(std::string_view method, bool answer) {
    if (!recorder_ || !director_) return;
    const auto it = recordedAnswers_.try_emplace(std::string(method), false).first;
    if (it->second == answer) return;
    it->second = answer;
    // Asked during a frame: the replay sets the answer before running it.
    recorder_->hostAnswer(method, answer, director_->frameCount());
}

void DesktopPlatform::attach(engine::Director& director) {
    director_ = &director;
    syncSurface();
}

void DesktopPlatform::setLifecycle(std::function<void()> enteredBackground,
                                   std::function<void()> willEnterForeground) {
    enteredBackground_ = std::move(enteredBackground);
    willEnterForeground_ = std::move(willEnterForeground);
}

double DesktopPlatform::clock() const {
    return options_.offscreen || scripted_ ? virtualTime_ : realSeconds() - startSeconds_;
}

void DesktopPlatform::syncSurface() {
    int dw = 0, dh = 0, ww = 0, wh = 0;
    window_->drawableSize(dw, dh);
    window_->windowSize(ww, wh);
    renderer_->setFramebufferSize(dw, dh);
    if (!director_) return;
    // Touches arrive in window coordinates, so that is the size the view converts from.
    const engine::Size surface{static_cast<float>(ww), static_cast<float>(wh)};
    const engine::GLView* view = director_->getOpenGLView();
    if (director_->getSurfaceSize() != surface || (view && view->getFrameSize() != surface))
        director_->setSurfaceSize(surface);
}

void DesktopPlatform::touch(engine::TouchPhase phase, float x, float y) {
    if (!director_) return;
    if (recorder_) recorder_->touch(phase, director_->convertToGL({x, y}), director_->frameCount());
    director_->handleTouch(phase, 0, {x, y});
}

void DesktopPlatform::cancelTouch() {
    if (!pressed_) return;
    pressed_ = false;
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    touch(engine::TouchPhase::Cancelled, static_cast<float>(x), static_cast<float>(y));
}

void DesktopPlatform::enterBackground() {
    if (background_) return;
    background_ = true;
    cancelTouch();
    if (recorder_ && director_) recorder_->background(director_->frameCount());
    if (enteredBackground_)
        enteredBackground_();
    else if (director_)
        director_->stopAnimation();
}

void DesktopPlatform::enterForeground() {
    if (!background_) return;
    background_ = false;
    if (recorder_ && director_) recorder_->foreground(director_->frameCount());
    if (willEnterForeground_)
        willEnterForeground_();
    else if (director_)
        director_->startAnimation();
}

void DesktopPlatform::handleEvent(const SDL_Event& e) {
    if (scripted_ && !reachesScriptedRun(e)) return;
    // While the full-screen ad covers the window, the game hears nothing.
    const bool covered = host_->adOnScreen();
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            enterBackground();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            enterForeground();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                    enterBackground();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    enterForeground();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    cancelTouch();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    syncSurface();
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT || covered || pressed_) break;
            pressed_ = true;
            touch(engine::TouchPhase::Began, static_cast<float>(e.button.x),
                  static_cast<float>(e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (pressed_)
                touch(engine::TouchPhase::Moved, static_cast<float>(e.motion.x),
                      static_cast<float>(e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT || !pressed_) break;
            pressed_ = false;
            touch(engine::TouchPhase::Ended, static_cast<float>(e.button.x),
                  static_cast<float>(e.button.y));
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_F3)
                overlay_.toggle();
            else if ((e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) &&
                     !covered && director_)
                director_->handleKeyPressed(engine::KeyCode::Back);
            break;
        case SDL_KEYUP:
            if ((e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) && !covered &&
                director_) {
                if (recorder_)
                    recorder_->keyReleased(engine::KeyCode::Back, director_->frameCount());
                director_->handleKeyReleased(engine::KeyCode::Back);
            }
            break;
        default:
            break;
    }
}

void DesktopPlatform::pollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e);
}

void DesktopPlatform::paintOverlays() {
    overlayList_.clear();
    // Laid out in window coordinates, so sizes read the same on high-DPI screens.
    int ww = 0, wh = 0;
    window_->windowSize(ww, wh);
    OverlayPainter painter(overlayList_, {static_cast<float>(ww), static_cast<float>(wh)},
                           kOverlayCanvas);
    host_->paint(painter);
    DebugOverlay::Figures figures;
    figures.drawCalls = renderer_->lastFrameStats().drawCalls;
    figures.liveNodes = engine::Node::liveCount();
    figures.textureBytes = renderer_->textureBytes();
    overlay_.paint(painter, figures);
    if (!overlayList_.quads().empty()) renderer_->renderOverlay(overlayList_, kOverlayCanvas);
}

void DesktopPlatform::frame() {
    const double start = realSeconds();
    const double interval = director_ ? director_->getAnimationInterval() : 1.0 / 60.0;
    const double dt =
        options_.offscreen || lastFrameStart_ < 0 ? interval : start - lastFrameStart_;
    lastFrameStart_ = start;
    drawFrame(dt, interval);
}

void DesktopPlatform::drawFrame(double dt, double advance) {
    const double start = realSeconds();
    if (frameClockStart_ < 0) frameClockStart_ = start;
    virtualTime_ += advance;

    syncSurface();
    // The ad covering the window takes the finger away from the game.
    if (host_->adOnScreen()) cancelTouch();
    if (director_) director_->mainLoop(dt);
    paintOverlays();
    if (!audio_->started()) {
        // SDL's audio start looks for sound servers and cards (4 ms here with
        // none). The first frame's draws go to the driver first, so that its
        // threads fill them meanwhile and the swap waits only for the rest.
        glFlush();
        audio_->start();
    }
    if (frameTimes_) {
        glFinish();
        writeFrameTime((realSeconds() - frameClockStart_) * 1e3);
    }
    window_->swap();
    ++framesRun_;
    overlay_.frameFinished(clock(), realSeconds() - start);
    frameClockStart_ = realSeconds();
    // The first frame is on the screen: the mixer opens and plays what the
    // game asked for so far (later calls do nothing).
    audio_->finishStart();
}

void DesktopPlatform::setFrameTimes(std::ostream* out) {
    frameTimes_ = out;
    if (frameTimes_) *frameTimes_ << "frame\tscene\ttransition\tfrom\tms\tdraws\tresident_mib\n";
}

bool DesktopPlatform::openFrameTimes(const std::string& path) {
    auto file = std::make_unique<std::ofstream>(path);
    if (!*file) return false;
    frameTimesFile_ = std::move(file);
    setFrameTimes(frameTimesFile_.get());
    return true;
}

bool DesktopPlatform::closeFrameTimes() {
    if (frameTimesFile_ && frameTimes_ == frameTimesFile_.get()) setFrameTimes(nullptr);
    if (!frameTimesFile_) return true;
    const bool written = static_cast<bool>(frameTimesFile_->flush());
    frameTimesFile_.reset();
    return written;
}

void DesktopPlatform::writeFrameTime(double milliseconds) {
    const engine::Scene* scene = director_ ? director_->getRunningScene() : nullptr;
    const auto* change = dynamic_cast<const engine::TransitionScene*>(scene);
    char ms[32];
    std::snprintf(ms, sizeof ms, "%.3f", milliseconds);
    // Taken after the frame's time, so reading it is not in the time.
    char resident[32] = "-";
    if (const std::uint64_t bytes = residentBytes())
        std::snprintf(resident, sizeof resident, "%.1f", static_cast<double>(bytes) / (1 << 20));
    *frameTimes_ << framesRun_ + 1 << '\t' << sceneClass(scene) << '\t'
                 << (change ? change->typeName() : "-") << '\t'
                 << (change ? sceneClass(change->outgoing()) : "-") << '\t' << ms << '\t'
                 << renderer_->lastFrameStats().drawCalls << '\t' << resident << '\n';
}

bool DesktopPlatform::scriptFrame(double dt) {
    pollEvents();
    if (quit_) return false;
    if (director_ && !director_->isAnimating()) {
        // In the background: time passes, nothing is drawn.
        ++framesRun_;
        virtualTime_ += dt;
    } else {
        drawFrame(dt, dt);
    }
    if (!options_.offscreen || options_.paced) {
        limitFrameRate();
        frameClockStart_ = realSeconds();
    }
    return true;
}

void DesktopPlatform::limitFrameRate() {
    const double interval = director_ ? director_->getAnimationInterval() : 1.0 / 60.0;
    double now = realSeconds();
    if (nextFrameAt_ < 0 || now > nextFrameAt_ + interval) {
        // First frame, or far behind: start counting from now instead of catching up.
        nextFrameAt_ = now + interval;
        return;
    }
    while (now < nextFrameAt_) {
        const double left = nextFrameAt_ - now;
        // Sleep most of the wait, spin the last millisecond or so.
        if (left > 0.002) SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000.0));
        now = realSeconds();
    }
    nextFrameAt_ += interval;
}

int DesktopPlatform::run() {
    while (!quit_) {
        // A frame's time starts with its input (the wait for the frame rate
        // or for a minimised window to come back is not in it).
        frameClockStart_ = realSeconds();
        pollEvents();
        if (quit_) break;
        const bool stopped = director_ && !director_->isAnimating();
        if (stopped && !options_.offscreen) {
            // Minimised: draw nothing and sleep until something happens.
            SDL_WaitEventTimeout(nullptr, 100);
            nextFrameAt_ = -1;
            lastFrameStart_ = -1;
            continue;
        }
        if (stopped) {
            // Offscreen nothing will restart the loop; the frame still counts.
            ++framesRun_;
            virtualTime_ += director_->getAnimationInterval();
        } else {
            frame();
        }
        if (options_.frames > 0 && framesRun_ >= static_cast<std::uint64_t>(options_.frames)) break;
        if (!options_.offscreen || options_.paced) limitFrameRate();
    }
    if (!options_.screenshot.empty() && !writeScreenshot(options_.screenshot)) return kExitFailure;
    return kExitOk;
}

engine::Image DesktopPlatform::captureLastFrame() {
    syncSurface();
    if (director_)
        renderer_->render(director_->lastDrawList(), director_->getWinSize());
    else
        renderer_->render(engine::DrawList{}, kOverlayCanvas);
    paintOverlays();
    return renderer_->readPixels();
}

bool DesktopPlatform::saveFrame(const std::string& path) {
    const engine::Bytes png = engine::encodePng(captureLastFrame());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    out.close();
    // Drawing and writing the shot is no part of the next frame.
    frameClockStart_ = realSeconds();
    return !png.empty() && out;
}

bool DesktopPlatform::writeScreenshot(const std::string& path) {
    if (!saveFrame(path)) {
        log_->system(engine::LogPriority::Error, "desktop",
                     "could not write the screenshot \"" + path + "\"");
        return false;
    }
    info("screenshot written to \"" + path + "\"");
    return true;
}

bool DesktopPlatform::confirmQuit() {
    if (options_.offscreen) {
        info("quit dialogue: no window to show it on, the game goes on");
        return false;
    }
    if (scripted_) {
        info("quit dialogue: not shown during a script replay, the game goes on");
        return false;
    }
    cancelTouch();
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
    };
    const SDL_MessageBoxData box = {
        SDL_MESSAGEBOX_INFORMATION, window_->window(), "Glintwick", "Do you want to quit the game?",
        SDL_arraysize(buttons),     buttons,           nullptr};
    int answer = 0;
    if (SDL_ShowMessageBox(&box, &answer) != 0) {
        info(std::string("quit dialogue could not be shown (") + SDL_GetError() +
             "), the game goes on");
        return false;
    }
    // The dialogue held the loop; the next frame must not count the wait.
    lastFrameStart_ = -1;
    nextFrameAt_ = -1;
    return answer == 1;
}

bool DesktopPlatform::openUrl(const std::string& url) {
    // An offscreen run (CI) and a script replay open no browser.
    if (options_.offscreen || scripted_) return true;
    return SDL_OpenURL(url.c_str()) == 0;
}

int runDesktop(const DesktopOptions& options, const DesktopApp& app, engine::LogSink* log) {
    if (app.initGLContextAttrs) app.initGLContextAttrs();
    std::string error;
    int code = kExitCannotStart;
    auto platform =
        DesktopPlatform::create(options, engine::Application::glContextAttrs(), &error, &code, log);
    if (!platform) {
        std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
        return code;
    }
    engine::Director director(platform->services());
    platform->attach(director);
    platform->setLifecycle(app.enteredBackground, app.willEnterForeground);
    std::ofstream recordFile;
    std::unique_ptr<script::ScriptRecorder> recorder;
    if (!options.recordFile.empty()) {
        recordFile.open(options.recordFile);
        if (!recordFile) {
            std::fprintf(stderr, "%s: cannot write %s\n", kProgram, options.recordFile.c_str());
            return kExitCannotStart;
        }
        recorder = std::make_unique<script::ScriptRecorder>(recordFile);
        platform->setRecorder(recorder.get());
    }
    if (!options.frameTimesFile.empty() && !platform->openFrameTimes(options.frameTimesFile)) {
        std::fprintf(stderr, "%s: cannot write %s\n", kProgram, options.frameTimesFile.c_str());
        return kExitCannotStart;
    }
    if (app.launch && !app.launch()) {
        std::fprintf(stderr, "%s: the game did not finish launching\n", kProgram);
        return kExitFailure;
    }
    int exitCode = platform->run();
    platform->setRecorder(nullptr);
    if (!platform->closeFrameTimes()) {
        std::fprintf(stderr, "%s: cannot write %s\n", kProgram, options.frameTimesFile.c_str());
        if (exitCode == kExitOk) exitCode = kExitFailure;
    }
    if (app.endProcessWhenDone) {
        // The recording is flushed line by line; what the standard streams
        // still buffer goes out now.
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    return exitCode;
}

int runDesktop(const DesktopOptions& options, engine::Application& app, engine::LogSink* log) {
    DesktopApp hooks;
    hooks.initGLContextAttrs = [&app] { app.initGLContextAttrs(); };
    hooks.launch = [&app] { return app.applicationDidFinishLaunching(); };
    hooks.enteredBackground = [&app] { app.applicationDidEnterBackground(); };
    hooks.willEnterForeground = [&app] { app.applicationWillEnterForeground(); };
    return runDesktop(options, hooks, log);
}

int runDesktop(int argc, const char* const* argv, engine::Application& app) {
    const ParsedOptions parsed = parseDesktopOptions(argc, argv);
    if (parsed.help) {
        std::fputs(desktopUsage(kProgram).c_str(), stdout);
        return kExitOk;
    }
    if (!parsed.ok) {
        std::fprintf(stderr, "%s: %s\n%s", kProgram, parsed.error.c_str(),
                     desktopUsage(kProgram).c_str());
        return kExitCannotStart;
    }
    return runDesktop(parsed.options, app);
}

}  // namespace sdl
