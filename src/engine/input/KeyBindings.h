#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/InputFrame.h"

namespace hd {

class SettingsStore;

// What a key or a pad button does in play.
enum class Action { Up, Down, Left, Right, Fire, Ability, Enhancer, Pause };

// Why a key or button was not bound.
struct Refusal {
    enum class Why { NotUsable, Reserved, Taken, PadFlies };
    Why why = Why::NotUsable;
    std::string key;                // the key or button as named on the device
    std::optional<Action> takenBy;  // Taken: the action that has it
    std::string English() const;    // for the log
};

// The keys (SDL scancodes) and pad buttons (SDL game controller buttons) of the actions, saved
// as "BindKey<Action>" and "BindPad<Action>" and absent while they keep their defaults. Some keys
// are not for binding: the arrows always fly and move the menu focus, Enter, Tab and Esc work the
// menus, F11 and F12 are the window's; the pad's d-pad and stick fly, and its movement is not
// bound at all.
class KeyBindings {
public:
    static constexpr int kActions = 8;
    static constexpr int kNone = -1;

    std::array<int, kActions> keys{};
    std::array<int, kActions> pad{};

    static KeyBindings Defaults();
    // The saved bindings; a value that is not a usable code, or one already taken, keeps its
    // default and is said through `log`.
    static KeyBindings Load(const SettingsStore& store,
                            const std::function<void(const std::string&)>& log = {});
    void Save(SettingsStore& store) const;
    // Forgets every saved binding.
    static void Reset(SettingsStore& store);

    static const char* Name(Action a);
    static std::string SavedKey(bool forPad, Action a);
    // Whether the action can be bound on the pad (flying there is the stick's).
    static bool PadBindable(Action a);

    // Why `code` cannot be bound to `a`, or nothing when it can: not a key, a reserved key,
    // or one another action already has.
    std::optional<Refusal> RefusalFor(bool forPad, Action a, int code) const;
    // Binds when allowed; returns the refusal otherwise.
    std::optional<Refusal> Bind(bool forPad, Action a, int code);

    // The action of a key or a pad button, if any.
    std::optional<Action> ForKey(int scancode) const;
    std::optional<Action> ForPad(int button) const;

    // The key or button as the player sees it on the keyboard or the pad ("Space", "A", "Start").
    static std::string KeyName(int scancode);
    static std::string PadName(int button);
    // What to press for an action on a device: the bound key or button, "" for touch and mouse.
    std::string Glyph(InputDevice device, Action a) const;

    bool operator==(const KeyBindings&) const = default;

    // The bindings in use, and a counter that moves whenever they change (texts follow it).
    static KeyBindings& Current();
    static int Revision();
    static void SetCurrent(const KeyBindings& b);
};

}  // namespace hd
