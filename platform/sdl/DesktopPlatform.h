#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>

#include "engine/assets/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "engine/runner/Application.h"
#include "engine/runner/Director.h"
#include "platform/gles/GlesRenderer.h"
#include "platform/sdl/DesktopHost.h"
#include "platform/sdl/DesktopOptions.h"
#include "platform/sdl/GlWindow.h"
#include "platform/sdl/Overlay.h"
#include "platform/sdl/SdlMixerAudio.h"
#include "platform/threads/WorkerPool.h"

union SDL_Event;

namespace script {
class ScriptRecorder;
}

namespace sdl {

// Exit codes of the desktop build.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;      // a run that started but could not finish its job
inline constexpr int kExitCannotStart = 2;  // bad switches, no display, no GL

// The desktop platform: window and GL context, renderer, audio, host, log and
// the frame loop that drives a scene runner. Use:
//
//     auto platform = DesktopPlatform::create(options, attrs, &error, &code);
//     engine::Director director(platform->services());
//     platform->attach(director);
//     platform->setLifecycle(...);   // the application's background/foreground
//     app.applicationDidFinishLaunching();
//     return platform->run();
//
// runDesktop() does exactly this.
class DesktopPlatform {
  public:
    // Null when the platform cannot start; `error` says why and `exitCode` is
    // the code to leave with. `log` (optional) replaces the stderr log.
    static std::unique_ptr<DesktopPlatform> create(const DesktopOptions& options,
                                                   const engine::GLContextAttrs& attrs,
                                                   std::string* error, int* exitCode,
                                                   engine::LogSink* log = nullptr);
    ~DesktopPlatform();
    DesktopPlatform(const DesktopPlatform&) = delete;
    DesktopPlatform& operator=(const DesktopPlatform&) = delete;

    // What a Director made for this platform needs.
    engine::Services services();
    // The scene runner this platform drives (it must outlive the platform's use of it).
    void attach(engine::Director& director);
    // Called when the window is minimised and restored (the app going to the
    // background and coming back). Without hooks the frame loop is stopped and
    // started directly.
    void setLifecycle(std::function<void()> enteredBackground,
                      std::function<void()> willEnterForeground);
    // Records the input reaching the game (--record), and what the host
    // answers it: the methods --missing takes away, and each change of a
    // boolean answer (the full-screen ad's close).
    void setRecorder(script::ScriptRecorder* recorder);

    // Runs frames until the window closes, the quit dialogue is answered yes or
    // --frames is reached; then writes --screenshot. Returns the exit code.
    int run();

    // A script replay (glintwick --script) drives the frames itself, through
    // scriptFrame(): every frame advances the game by the delta it is given,
    // the platform's clock (the simulated ad's) is the frames' time, and the
    // window's mouse, keys and minimising no longer reach the game, so that
    // nothing but the script steers it. Closing the window ends the replay;
    // F3 still shows the debug overlay. No quit dialogue or browser opens.
    void setScripted(bool scripted) { scripted_ = scripted; }
    bool scripted() const { return scripted_; }
    // One frame of a replay: the window's events, the frame, and in a window
    // the wait until the frame's time is up (offscreen, frames run back to
    // back unless --paced). False once the window was closed: the replay ends there.
    bool scriptFrame(double dt);

    // From now on, every frame drawn writes one tab-separated line to `out`
    // (null: none): its number, the running scene's class (a transition's
    // incoming scene), the transition's type and its outgoing scene's class
    // (or "-" and "-"), its milliseconds of
    // wall time, from the end of the frame before (the input handled in
    // between included, the wait for the frame rate not) to its GL work
    // finished (glFinish), and the game's draw calls (the overlays' not
    // counted). A header line comes first.
    void setFrameTimes(std::ostream* out);
    // The same into a file of the platform's own: false when it cannot be
    // opened. closeFrameTimes() stops writing; false when the file could not
    // be written to the end.
    bool openFrameTimes(const std::string& path);
    bool closeFrameTimes();
    // One frame: the game's frame, the host's overlays and the debug overlay, then a swap.
    void frame();
    void pollEvents();
    void handleEvent(const SDL_Event& event);
    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }
    bool inBackground() const { return background_; }

    // Draws the last frame again and reads it back (what the screen shows).
    engine::Image captureLastFrame();
    // That frame as a PNG file; false when it cannot be written.
    bool saveFrame(const std::string& path);
    // The same, saying on the log what was written or that it could not be.
    bool writeScreenshot(const std::string& path);

    // Seconds on the platform's clock: frame time when offscreen (so runs are
    // repeatable), wall time otherwise.
    double clock() const;
    std::uint64_t framesRun() const { return framesRun_; }

    const DesktopOptions& options() const { return options_; }
    GlWindow& window() { return *window_; }
    gles::GlesRenderer& renderer() { return *renderer_; }
    SdlMixerAudio& audio() { return *audio_; }
    DesktopHost& host() { return *host_; }
    DebugOverlay& debugOverlay() { return overlay_; }
    engine::LogSink& log() { return *log_; }

  private:
    DesktopPlatform(const DesktopOptions& options, engine::LogSink* log);
    void syncSurface();
    void paintOverlays();
    void touch(engine::TouchPhase phase, float x, float y);
    void cancelTouch();
    void enterBackground();
    void enterForeground();
    bool confirmQuit();
    bool openUrl(const std::string& url);
    void limitFrameRate();
    void info(const std::string& line);
    void hostAnswered(std::string_view method, bool answer);
    void drawFrame(double dt, double advance);
    void writeFrameTime(double milliseconds);

    DesktopOptions options_;
    std::unique_ptr<engine::StderrLog> ownLog_;
    engine::LogSink* log_;
    threads::WorkerPool workers_;  // decodes a screen's new pictures; outlives the renderer
    std::unique_ptr<GlWindow> window_;
    std::unique_ptr<engine::DirectoryAssets> assets_;
    std::unique_ptr<gles::ProgramBinaryFolder> programBinaries_;  // outlives the renderer
    std::unique_ptr<gles::GlesRenderer> renderer_;
    std::unique_ptr<SdlMixerAudio> audio_;
    std::unique_ptr<DesktopHost> host_;
    DebugOverlay overlay_;
    engine::DrawList overlayList_;

    engine::Director* director_ = nullptr;
    script::ScriptRecorder* recorder_ = nullptr;
    // The host's answers as the recording has them (a replay starts at false).
    std::map<std::string, bool, std::less<>> recordedAnswers_;
    std::function<void()> enteredBackground_;
    std::function<void()> willEnterForeground_;

    bool quit_ = false;
    bool background_ = false;
    bool pressed_ = false;
    std::uint64_t framesRun_ = 0;
    double startSeconds_ = 0;
    double lastFrameStart_ = -1;
    double nextFrameAt_ = -1;
    double virtualTime_ = 0;
    bool scripted_ = false;
    std::ostream* frameTimes_ = nullptr;
    std::unique_ptr<std::ofstream> frameTimesFile_;  // openFrameTimes()
    // Where the next frame's timing starts (see setFrameTimes).
    double frameClockStart_ = -1;
};

// What the desktop needs of the game: its GL context request, its finish
// launching, and its background / foreground handlers (optional: without
// them the frame loop is stopped and started directly).
struct DesktopApp {
    std::function<void()> initGLContextAttrs;
    std::function<bool()> launch;
    std::function<void()> enteredBackground;
    std::function<void()> willEnterForeground;
    // For a program that ends as soon as the run does: once the run's files
    // are written, the process ends there with the run's exit code
    // (std::_Exit, after flushing the standard streams), without closing the
    // window, the GL context and the audio one by one or running the exit
    // handlers; the system lets go of all of it at once. Closing the audio
    // alone waits for SDL's device watcher (up to a tenth of a second after
    // the audio started). Sanitizer builds leave it off, since their leak
    // check runs among the exit handlers.
    bool endProcessWhenDone = false;
};

// Starts the platform, makes the scene runner, launches the game and runs it.
// Returns the process exit code; reasons for not starting go to stderr.
int runDesktop(const DesktopOptions& options, const DesktopApp& app,
               engine::LogSink* log = nullptr);
// The same for the game's application object.
int runDesktop(const DesktopOptions& options, engine::Application& app,
               engine::LogSink* log = nullptr);
// Parses the command line first (--help prints the switches).
int runDesktop(int argc, const char* const* argv, engine::Application& app);

}  // namespace sdl
