#pragma once
#include <optional>

namespace hd {

// The next key or pad button pressed, taken by the Settings' binding buttons instead of playing
// or moving the menu focus. Esc cancels.
struct KeyCapture {
    bool listening = false;
    bool forPad = false;
    bool cancelled = false;
    std::optional<int> code;
    const void* owner = nullptr;  // who asked: one button waits at a time

    static KeyCapture& Get();
    void Start(bool pad, const void* by) {
        listening = true;
        forPad = pad;
        cancelled = false;
        code.reset();
        owner = by;
    }
    // The asker went away: whatever comes next is nobody's.
    void Drop(const void* by) {
        if (owner != by) return;
        listening = false;
        code.reset();
        owner = nullptr;
    }
};

}  // namespace hd
