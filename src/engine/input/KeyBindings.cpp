/*
 * Maps the eight actions to keyboard scancodes and pad buttons, and keeps the set in use. Each
 * device has an array indexed by Action, with kNone for an unbound slot. Bind accepts a code only
 * if RefusalFor finds no objection, and Load applies the same basic tests to stored values before
 * settling clashes with the defaults. Save and Reset touch only the settings store, while
 * SetCurrent replaces the shared set and moves the revision counter.
 */
#include "engine/input/KeyBindings.h"

#include <SDL_gamecontroller.h>
#include <SDL_keyboard.h>
#include <SDL_scancode.h>

#include <variant>

#include "engine/store/SettingsStore.h"

namespace hd {

namespace {

// Must follow the order of Action, which indexes it. The names are also part of the settings keys
// (Fire is saved as "BindKeyFire"), so renaming one loses the binding stored under the old name.
constexpr const char* kNames[KeyBindings::kActions] = {"Up",   "Down",    "Left",     "Right",
                                                       "Fire", "Ability", "Enhancer", "Pause"};

bool ReservedKey(int sc) {
    switch (sc) {
        case SDL_SCANCODE_UP:
        case SDL_SCANCODE_DOWN:
        case SDL_SCANCODE_LEFT:
        case SDL_SCANCODE_RIGHT:
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
        case SDL_SCANCODE_TAB:
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_F11:
        case SDL_SCANCODE_F12:
        case SDL_SCANCODE_AC_BACK:
            return true;
        default:
            return false;
    }
}

// Start is left out, as Defaults gives it to Pause.
bool ReservedPad(int b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        case SDL_CONTROLLER_BUTTON_BACK:
            return true;
        default:
            return false;
    }
}

// The range is tested before the cast to SDL's enum, since a code may come from the saved
// settings. SDL gives an empty string for a scancode without a name, and such a key could not be
// shown to the player.
bool UsableKey(int sc) {
    if (sc <= SDL_SCANCODE_UNKNOWN || sc >= SDL_NUM_SCANCODES) return false;
    const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(sc));
    return name && *name;
}

// SDL's invalid button is -1, the same as kNone, so an unbound slot is not usable either.
bool UsablePad(int b) {
    return b > SDL_CONTROLLER_BUTTON_INVALID && b < SDL_CONTROLLER_BUTTON_MAX;
}

int Index(Action a) {
    return static_cast<int>(a);
}

}  // namespace

KeyBindings KeyBindings::Defaults() {
    KeyBindings b;
    // In Action order: W, S, A, D fly up, down, left, right; then Space fires, E is Ability, Q
    // Enhancer and P Pause.
    b.keys = {SDL_SCANCODE_W,     SDL_SCANCODE_S, SDL_SCANCODE_A, SDL_SCANCODE_D,
              SDL_SCANCODE_SPACE, SDL_SCANCODE_E, SDL_SCANCODE_Q, SDL_SCANCODE_P};
    b.pad = {kNone,
             kNone,
             kNone,
             kNone,
             SDL_CONTROLLER_BUTTON_A,
             SDL_CONTROLLER_BUTTON_X,
             SDL_CONTROLLER_BUTTON_B,
             SDL_CONTROLLER_BUTTON_START};
    return b;
}

const char* KeyBindings::Name(Action a) {
    return kNames[Index(a)];
}

std::string KeyBindings::SavedKey(bool forPad, Action a) {
    return std::string(forPad ? "BindPad" : "BindKey") + Name(a);
}

// Relies on the four directions standing before Fire in Action: Right is 3 and refused, Fire is 4
// and allowed.
bool KeyBindings::PadBindable(Action a) {
    return Index(a) >= Index(Action::Fire);
}

namespace {
// The reasons that do not depend on the other actions.
std::optional<Refusal> Unfit(bool forPad, Action a, int code) {
    using Why = Refusal::Why;
    // The first test that applies gives the reason, so a direction on the pad is refused as
    // PadFlies even when the button itself would be reserved.
    const std::string name = forPad ? KeyBindings::PadName(code) : KeyBindings::KeyName(code);
    if (forPad && !KeyBindings::PadBindable(a)) return Refusal{Why::PadFlies, name, std::nullopt};
    if (forPad ? !UsablePad(code) : !UsableKey(code)) return Refusal{Why::NotUsable, name, std::nullopt};
    if (forPad ? ReservedPad(code) : ReservedKey(code)) return Refusal{Why::Reserved, name, std::nullopt};
    return std::nullopt;
}
}  // namespace

std::string Refusal::English() const {
    switch (why) {
        case Why::NotUsable:
            return "not a usable key";
        case Why::Reserved:
            return key + " is kept for the menus";
        case Why::Taken:
            return key + " is used by " + (takenBy ? KeyBindings::Name(*takenBy) : "another action");
        case Why::PadFlies:
            return "the stick and the d-pad fly";
    }
    return "";
}

// The action itself is skipped in the search, so binding it again to the code it already has
// succeeds.
std::optional<Refusal> KeyBindings::RefusalFor(bool forPad, Action a, int code) const {
    if (auto why = Unfit(forPad, a, code)) return why;
    const auto& list = forPad ? pad : keys;
    for (int i = 0; i < kActions; ++i)
        if (i != Index(a) && list[static_cast<size_t>(i)] == code)
            return Refusal{Refusal::Why::Taken, forPad ? PadName(code) : KeyName(code),
                           static_cast<Action>(i)};
    return std::nullopt;
}

// Changes this object only. Storing the result is up to Save, and the array stays as it was when a
// refusal is returned.
std::optional<Refusal> KeyBindings::Bind(bool forPad, Action a, int code) {
    if (auto why = RefusalFor(forPad, a, code)) return why;
    (forPad ? pad : keys)[static_cast<size_t>(Index(a))] = code;
    return std::nullopt;
}

KeyBindings KeyBindings::Load(const SettingsStore& store,
                              const std::function<void(const std::string&)>& log) {
    // Each device is settled in two passes, saved values first and then the defaults they
    // displace, so a default cannot block a choice the player saved.
    KeyBindings b = Defaults();
    for (bool forPad : {false, true}) {
        auto& list = forPad ? b.pad : b.keys;
        std::array<bool, kActions> saved{};
        for (int i = 0; i < kActions; ++i) {
            const Action a = static_cast<Action>(i);
            const std::string key = SavedKey(forPad, a);
            if (!store.HasKey(key)) continue;
            const int code = store.GetInt(key, kNone);
            std::optional<Refusal> why = Unfit(forPad, a, code);
            // Only saved bindings of earlier actions count as taken here. If Up and Fire are both
            // saved with the same code, Up keeps it and Fire is refused.
            for (int j = 0; j < i && !why; ++j)
                if (saved[static_cast<size_t>(j)] && list[static_cast<size_t>(j)] == code)
                    why = Refusal{Refusal::Why::Taken, forPad ? PadName(code) : KeyName(code),
                                  static_cast<Action>(j)};
            if (why) {
                if (log)
                    log("saved binding " + key + " = " + std::to_string(code) + " not used (" +
                        why->English() + "), " + Name(a) + " keeps its default");
                continue;
            }
            list[static_cast<size_t>(i)] = code;
            saved[static_cast<size_t>(i)] = true;
        }
        // A default taken by a saved binding is let go: one key, one action.
        for (int i = 0; i < kActions; ++i) {
            // With Left saved as W and Up not saved, Up still holds its default W at this point;
            // the match with Left sets Up to kNone.
            if (saved[static_cast<size_t>(i)] || list[static_cast<size_t>(i)] == kNone) continue;
            for (int j = 0; j < kActions; ++j)
                if (saved[static_cast<size_t>(j)] &&
                    list[static_cast<size_t>(j)] == list[static_cast<size_t>(i)])
                    list[static_cast<size_t>(i)] = kNone;
        }
    }
    return b;
}

void KeyBindings::Save(SettingsStore& store) const {
    const KeyBindings d = Defaults();
    for (bool forPad : {false, true}) {
        for (int i = 0; i < kActions; ++i) {
            const std::string key = SavedKey(forPad, static_cast<Action>(i));
            const int code = (forPad ? pad : keys)[static_cast<size_t>(i)];
            // An entry equal to its default is deleted rather than stored, so Load gives that
            // action whatever Defaults holds at the time.
            if (code == (forPad ? d.pad : d.keys)[static_cast<size_t>(i)])
                store.DeleteKey(key);
            else
                store.SetInt(key, code);
        }
    }
}

// Leaves the bindings in memory alone; they stay in use until SetCurrent is given others.
void KeyBindings::Reset(SettingsStore& store) {
    for (bool forPad : {false, true})
        for (int i = 0; i < kActions; ++i) store.DeleteKey(SavedKey(forPad, static_cast<Action>(i)));
}

std::optional<Action> KeyBindings::ForKey(int scancode) const {
    for (int i = 0; i < kActions; ++i)
        if (keys[static_cast<size_t>(i)] == scancode) return static_cast<Action>(i);
    return std::nullopt;
}

// Expects a real button code: unbound slots hold kNone, so passing kNone would match Up under the
// defaults.
std::optional<Action> KeyBindings::ForPad(int button) const {
    for (int i = 0; i < kActions; ++i)
        if (pad[static_cast<size_t>(i)] == button) return static_cast<Action>(i);
    return std::nullopt;
}

std::string KeyBindings::KeyName(int scancode) {
    if (!UsableKey(scancode)) return "—";
    return SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
}

std::string KeyBindings::PadName(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return "A";
        case SDL_CONTROLLER_BUTTON_B:
            return "B";
        case SDL_CONTROLLER_BUTTON_X:
            return "X";
        case SDL_CONTROLLER_BUTTON_Y:
            return "Y";
        case SDL_CONTROLLER_BUTTON_BACK:
            return "Back";
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return "Guide";
        case SDL_CONTROLLER_BUTTON_START:
            return "Start";
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return "LS";
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return "RS";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return "LB";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return "RB";
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return "D-pad up";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return "D-pad down";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return "D-pad left";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return "D-pad right";
        default:
            // A button SDL knows but this list does not is shown by its number; kNone and codes
            // out of range become a dash.
            return UsablePad(button) ? "Button " + std::to_string(button) : "—";
    }
}

std::string KeyBindings::Glyph(InputDevice device, Action a) const {
    const size_t i = static_cast<size_t>(Index(a));
    if (device == InputDevice::Keyboard) return KeyName(keys[i]);
    if (device == InputDevice::Pad) return PadName(pad[i]);
    return "";
}

// Built on first use. The reference is writable, but a change made through it does not move
// Revision, so anything that follows the counter would miss it; use SetCurrent.
KeyBindings& KeyBindings::Current() {
    static KeyBindings current = Defaults();
    return current;
}

namespace {
int revision = 0;
}

int KeyBindings::Revision() {
    return revision;
}

// Counts up even when b equals the bindings already in use.
void KeyBindings::SetCurrent(const KeyBindings& b) {
    Current() = b;
    ++revision;
}

}  // namespace hd
