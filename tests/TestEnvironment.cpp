#include <cstdlib>

// Every test runs headless: no window, no sound device.
namespace {
const bool kEnvSet = [] {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    return true;
}();
}  // namespace
