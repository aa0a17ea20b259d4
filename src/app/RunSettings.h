#pragma once
#include <atomic>
#include <chrono>
#include <string>

namespace hd {
class InputSource;
}

namespace game {

// What the run loops need from the command line and the start-up.
struct RunSettings {
    long long frameLimit = -1;  // -1: until quit
    std::string screenshot;     // empty: none
    std::string saveDir;        // F12 screenshots go here
    bool fullscreen = false;
    const std::atomic<bool>* stop = nullptr;  // set by SIGINT/SIGTERM
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    // Plays instead of the person at the screen (--autoplay); null: nobody headless, the
    // mouse and fingers windowed. Not owned.
    hd::InputSource* input = nullptr;
};

// Milliseconds since the program started, for the start-up line of the log.
inline long long MillisSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t)
        .count();
}

}  // namespace game
