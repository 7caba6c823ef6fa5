#pragma once

namespace Platform {

// From now on, losing the connection to the X server (it ended, or the connection broke) ends the
// program at once with a message on standard error and exit code 1. (Left to Xlib, the exit that
// follows would wait for ever in the window's teardown on the dead connection.)
void EndAtOnceWhenTheDisplayIsLost();

}  // namespace Platform
