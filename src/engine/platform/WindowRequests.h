#pragma once

namespace hd {

// Between the game's settings and the window, which only the runner holds: the fullscreen switch
// asks, the runner does it and says how the window is.
struct WindowRequests {
    bool hasWindow = false;  // false headless: the switch has nothing to switch
    bool fullscreen = false;
    bool toggleFullscreen = false;

    static WindowRequests& Get() {
        static WindowRequests requests;
        return requests;
    }
};

}  // namespace hd
