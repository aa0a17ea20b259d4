#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "core/Math.h"

namespace hd {
class InputSource;
class ReplayInput;
class World;
class SettingsStore;
}  // namespace hd

namespace game {

// What the run loops need from the command line and the start-up.
struct RunSettings {
    long long frameLimit = -1;  // -1: until quit
    std::string screenshot;     // empty: none
    std::string saveDir;        // F12 screenshots go here
    bool fullscreen = false;
    // --screen: the headless world's screen instead of the project's reference.
    std::optional<hd::Vec2> screen;
    std::string fontRegular, fontBold;  // the interface fonts, found at start
    // Where the window keeps its size, position and fullscreen. Null: nowhere. Not owned.
    hd::SettingsStore* store = nullptr;
    const std::atomic<bool>* stop = nullptr;  // set by SIGINT/SIGTERM
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    // The start-up line "first frame drawn": once a process, not again for a later world.
    bool logFirstFrame = true;
    // Plays instead of the person at the screen (--autoplay); null: nobody headless, the
    // mouse and fingers windowed. Not owned.
    hd::InputSource* input = nullptr;
    // --record: given the run's source (input, the mouse, or nobody), returns the one to play
    // from instead. Empty: none.
    std::function<hd::InputSource*(hd::InputSource& source)> wrapInput;
    // --replay: frames are stepped with this replay's recorded deltas instead of the clock's
    // (the replay is also `input`). Not owned.
    const hd::ReplayInput* replay = nullptr;
    // After every frame, with the frames stepped so far; false ends the run. Empty: none.
    std::function<bool(long long frames)> afterFrame;
    // Watching a kept replay in the window: this world holds the controls, gets the pointer and
    // is drawn over the game; the game steps framesPerShow() recorded frames per shown frame
    // (0: paused) and the run ends when it returns a negative number. Not owned.
    hd::World* overlay = nullptr;
    std::function<int()> framesPerShow;
};

// Milliseconds since the program started, for the start-up line of the log.
inline long long MillisSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t)
        .count();
}

}  // namespace game
