#pragma once
#include <vector>

namespace hd {
class SettingsStore;
}

namespace game {

// The window's place between runs: its size and position in windowed mode and whether it was
// fullscreen, kept in the settings store.
struct WindowPlacement {
    int x = 0, y = 0, w = 0, h = 0;
    bool hasPosition = false;  // false: centred
    bool fullscreen = false;
};

struct DisplayArea {
    int x, y, w, h;
};

inline constexpr int kMinWindowWidth = 180, kMinWindowHeight = 320;

// The saved placement made to fit the displays there are now: a size no smaller than the
// minimum and no larger than the display it is on, a position that leaves the title bar on a
// display (else centred). Nothing saved: the default size, centred, as it is.
WindowPlacement RestorePlacement(const hd::SettingsStore& store, int defaultW, int defaultH,
                                 const std::vector<DisplayArea>& displays);
void SavePlacement(hd::SettingsStore& store, const WindowPlacement& p);

}  // namespace game
