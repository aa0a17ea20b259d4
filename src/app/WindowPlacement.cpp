/*
 * Turns the window's stored place into one that fits the displays connected now, and writes it
 * back for the next start. Restoring reads the saved values, swaps a size below the minimum for
 * the default, looks for a display that can hold the title bar, and then limits the size to that
 * display. Saving uses the same keys, so a change to one side must be made to both.
 */
#include "app/WindowPlacement.h"

#include <algorithm>

#include "engine/store/SettingsStore.h"

namespace game {

namespace {

constexpr const char* kW = "WindowWidth";
constexpr const char* kH = "WindowHeight";
constexpr const char* kX = "WindowX";
constexpr const char* kY = "WindowY";
constexpr const char* kFull = "WindowFullscreen";
constexpr int kGrip = 48;  // pixels of the title bar that must stay on a display

}  // namespace

WindowPlacement RestorePlacement(const hd::SettingsStore& store, int defaultW, int defaultH,
                                 const std::vector<DisplayArea>& displays) {
    WindowPlacement p;
    p.w = defaultW;
    p.h = defaultH;
    if (!store.HasKey(kW) || !store.HasKey(kH)) return p;  // first start: the game's own size
    p.w = store.GetInt(kW, defaultW);
    p.h = store.GetInt(kH, defaultH);
    p.fullscreen = store.GetInt(kFull, 0) != 0;
    if (p.w < kMinWindowWidth || p.h < kMinWindowHeight) {
        p.w = defaultW;
        p.h = defaultH;
    }
    p.hasPosition = store.HasKey(kX) && store.HasKey(kY);
    p.x = store.GetInt(kX, 0);
    p.y = store.GetInt(kY, 0);
    const DisplayArea* on = nullptr;
    if (p.hasPosition) {
        for (const DisplayArea& d : displays) {
            // The top edge's middle part, where the window is grabbed, must be on the display.
            const int left = std::max(p.x, d.x), right = std::min(p.x + p.w, d.x + d.w);
            // At x -500 and width 540 on a display starting at 0, only 40 pixels overlap, under
            // kGrip, so the position is dropped.
            if (right - left >= kGrip && p.y >= d.y && p.y + kGrip <= d.y + d.h) {
                on = &d;
                break;
            }
        }
        if (!on) p.hasPosition = false;
    }
    if (!on && !displays.empty()) on = &displays.front();
    if (on) {
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires.
        p.w = std::clamp(p.w, kMinWindowWidth, std::max(kMinWindowWidth, on->w));
        p.h = std::clamp(p.h, kMinWindowHeight, std::max(kMinWindowHeight, on->h));
    }
    return p;
}

void SavePlacement(hd::SettingsStore& store, const WindowPlacement& p) {
    store.SetInt(kW, p.w);
    store.SetInt(kH, p.h);
    if (p.hasPosition) {
        store.SetInt(kX, p.x);
        store.SetInt(kY, p.y);
    }
    store.SetInt(kFull, p.fullscreen ? 1 : 0);
}

}  // namespace game
