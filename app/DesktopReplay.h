#pragma once

#include <iosfwd>

#include "platform/sdl/DesktopOptions.h"

namespace glintwick {

// Plays a headless-player script on the desktop platform: the same commands
// and the same output lines as `glintwick --headless` (the headless player
// turns the commands into engine calls and lines; its recorders see every
// call before the desktop's audio and simulated host do it), with every frame
// drawn by the GLES renderer into the window, or offscreen, and shown. One
// frame per 1/60 s of game time; in a window at that pace, offscreen back to
// back. `shot FILE` writes the frame as the window shows it (its pixel size,
// the banner strip and ad included), read back from the renderer. Host
// answers come from the script, as in the headless player. Returns the exit
// status: 0; 2 after a bad line (its message on `err`, as the headless player
// says it), or when the platform cannot start or --frame-times cannot be
// opened; 1 when --screenshot or the frame times cannot be written at the end.
int replayOnDesktop(const sdl::DesktopOptions& options, std::istream& script, std::ostream& out,
                    std::ostream& err);

}  // namespace glintwick
