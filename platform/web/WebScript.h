#pragma once

#include <memory>
#include <sstream>
#include <string>

#include "app/HeadlessPlayer.h"
#include "platform/headless/TeeBackends.h"

namespace web {

class WebPlatform;

// The headless player's script language in the browser: the same commands,
// the same output lines, with the browser's renderer, audio and host doing
// the work. The recorders of the headless backend see every call on the way
// (so the lines are made by the same code as in the native player), then the
// call goes on to the browser's backend. Touches are dispatched as DOM touch
// events on the canvas, so they reach the game through the page's input path;
// the frames are whole 1/60 s steps, never the browser's animation frames.
class WebScript {
  public:
    explicit WebScript(WebPlatform& platform);
    ~WebScript();

    // One script line; `output` gets the lines printed since the last call
    // (an empty line collects what input delivered meanwhile printed). False
    // with a message for a bad line, as the native player says it.
    bool line(const std::string& text, std::string& output, std::string& error);
    bool quitRequested() const { return player_->quitRequested(); }

  private:
    WebPlatform& platform_;
    std::ostringstream out_;
    std::unique_ptr<headless::TeeAudio> audio_;
    std::unique_ptr<headless::TeeHost> host_;
    std::unique_ptr<headless::TeeLog> log_;
    std::unique_ptr<glintwick::HeadlessPlayer> player_;
};

}  // namespace web
