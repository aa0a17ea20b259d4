// Bindings of the keys and pad buttons: what is refused and why, what a save keeps, and what a
// broken save falls back to.
#include <SDL_gamecontroller.h>
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/KeyBindings.h"
#include "engine/store/SettingsStore.h"

namespace {

using hd::Action;
using hd::KeyBindings;
using Why = hd::Refusal::Why;

TEST(KeyBindings, RefusalsSayWhy) {
    struct Case {
        const char* name;
        bool pad;
        Action action;
        int code;
        bool refused;
        Why why;
        const char* takenBy;  // for Taken
    };
    const Case cases[] = {
        {"a free key", false, Action::Fire, SDL_SCANCODE_J, false, Why::NotUsable, nullptr},
        {"its own key again", false, Action::Fire, SDL_SCANCODE_SPACE, false, Why::NotUsable, nullptr},
        {"another's key", false, Action::Fire, SDL_SCANCODE_W, true, Why::Taken, "Up"},
        {"Esc works the menus", false, Action::Pause, SDL_SCANCODE_ESCAPE, true, Why::Reserved, nullptr},
        {"an arrow always flies", false, Action::Ability, SDL_SCANCODE_LEFT, true, Why::Reserved, nullptr},
        {"Enter presses", false, Action::Fire, SDL_SCANCODE_RETURN, true, Why::Reserved, nullptr},
        {"no such key", false, Action::Fire, 9999, true, Why::NotUsable, nullptr},
        {"unknown", false, Action::Fire, SDL_SCANCODE_UNKNOWN, true, Why::NotUsable, nullptr},
        {"a free pad button", true, Action::Ability, SDL_CONTROLLER_BUTTON_Y, false, Why::NotUsable, nullptr},
        {"another's pad button", true, Action::Ability, SDL_CONTROLLER_BUTTON_A, true, Why::Taken, "Fire"},
        {"the d-pad flies", true, Action::Fire, SDL_CONTROLLER_BUTTON_DPAD_UP, true, Why::Reserved, nullptr},
        {"the pad's flying is the stick's", true, Action::Up, SDL_CONTROLLER_BUTTON_Y, true, Why::PadFlies,
         nullptr},
        {"no such button", true, Action::Fire, 99, true, Why::NotUsable, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyBindings b = KeyBindings::Defaults();
        const KeyBindings before = b;
        const auto refused = b.Bind(c.pad, c.action, c.code);
        ASSERT_EQ(refused.has_value(), c.refused);
        if (!c.refused) {
            EXPECT_EQ(c.pad ? b.ForPad(c.code) : b.ForKey(c.code), c.action);
            continue;
        }
        EXPECT_EQ(b, before) << "a refusal changes nothing";
        EXPECT_EQ(refused->why, c.why);
        if (c.takenBy) {
            ASSERT_TRUE(refused->takenBy);
            EXPECT_STREQ(KeyBindings::Name(*refused->takenBy), c.takenBy);
            EXPECT_NE(refused->English().find(c.takenBy), std::string::npos) << refused->English();
        }
    }
}

TEST(KeyBindings, SavedOnlyOffTheDefaultsAndBackWithReset) {
    hd::SettingsStore store;
    KeyBindings b = KeyBindings::Defaults();
    b.Save(store);
    EXPECT_FALSE(store.HasKey("BindKeyFire")) << "defaults are not written";

    ASSERT_FALSE(b.Bind(false, Action::Fire, SDL_SCANCODE_J));
    ASSERT_FALSE(b.Bind(true, Action::Pause, SDL_CONTROLLER_BUTTON_Y));
    b.Save(store);
    EXPECT_EQ(store.GetInt("BindKeyFire"), SDL_SCANCODE_J);
    EXPECT_EQ(store.GetInt("BindPadPause"), SDL_CONTROLLER_BUTTON_Y);
    EXPECT_FALSE(store.HasKey("BindKeyUp"));
    EXPECT_EQ(KeyBindings::Load(store), b);

    // Moved back by hand: the saved key goes.
    ASSERT_FALSE(b.Bind(false, Action::Fire, SDL_SCANCODE_SPACE));
    b.Save(store);
    EXPECT_FALSE(store.HasKey("BindKeyFire"));

    KeyBindings::Reset(store);
    EXPECT_FALSE(store.HasKey("BindPadPause"));
    EXPECT_EQ(KeyBindings::Load(store), KeyBindings::Defaults());
}

TEST(KeyBindings, SwappedKeysLoadInAnyOrder) {
    // Up moved off W first, then Fire took W: both saved, and Fire sorts after Up.
    hd::SettingsStore store;
    KeyBindings b = KeyBindings::Defaults();
    ASSERT_FALSE(b.Bind(false, Action::Up, SDL_SCANCODE_I));
    ASSERT_FALSE(b.Bind(false, Action::Fire, SDL_SCANCODE_W));
    b.Save(store);
    EXPECT_EQ(KeyBindings::Load(store), b);
    // And the other way round: Pause takes Space once Fire has moved to J.
    hd::SettingsStore other;
    KeyBindings c = KeyBindings::Defaults();
    ASSERT_FALSE(c.Bind(false, Action::Fire, SDL_SCANCODE_J));
    ASSERT_FALSE(c.Bind(false, Action::Pause, SDL_SCANCODE_SPACE));
    c.Save(other);
    EXPECT_EQ(KeyBindings::Load(other), c);
}

TEST(KeyBindings, BrokenSavedValuesKeepTheirDefaultsAndSaySo) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> saved;
        Action action;
        bool pad;
        int expected;
        int logLines;
    };
    const Case cases[] = {
        {"out of range", {{"BindKeyFire", -7}}, Action::Fire, false, SDL_SCANCODE_SPACE, 1},
        {"huge", {{"BindKeyAbility", 2147483647}}, Action::Ability, false, SDL_SCANCODE_E, 1},
        {"reserved", {{"BindKeyPause", SDL_SCANCODE_ESCAPE}}, Action::Pause, false, SDL_SCANCODE_P, 1},
        {"pad flying",
         {{"BindPadUp", SDL_CONTROLLER_BUTTON_A}},
         Action::Fire,
         true,
         SDL_CONTROLLER_BUTTON_A,
         1},
        // Two saved on one key: the first in action order keeps it, the second its default.
        {"twice",
         {{"BindKeyUp", SDL_SCANCODE_J}, {"BindKeyFire", SDL_SCANCODE_J}},
         Action::Fire,
         false,
         SDL_SCANCODE_SPACE,
         1},
        // A saved key on another's default: that other one lets it go rather than share it.
        {"on a default", {{"BindKeyFire", SDL_SCANCODE_W}}, Action::Up, false, KeyBindings::kNone, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hd::SettingsStore store;
        for (auto& [key, value] : c.saved) store.SetInt(key, value);
        std::vector<std::string> log;
        const KeyBindings b = KeyBindings::Load(store, [&](const std::string& l) { log.push_back(l); });
        const auto& list = c.pad ? b.pad : b.keys;
        EXPECT_EQ(list[static_cast<size_t>(c.action)], c.expected);
        EXPECT_EQ(static_cast<int>(log.size()), c.logLines);
        // Whatever was saved, no key ends up with two actions.
        for (size_t i = 0; i < list.size(); ++i)
            for (size_t j = i + 1; j < list.size(); ++j)
                if (list[i] != KeyBindings::kNone) {
                    EXPECT_NE(list[i], list[j]) << i << " and " << j;
                }
    }
}

TEST(KeyBindings, GlyphsNameTheBoundKeyOnTheDeviceInUse) {
    KeyBindings b = KeyBindings::Defaults();
    EXPECT_EQ(b.Glyph(hd::InputDevice::Keyboard, Action::Ability), "E");
    EXPECT_EQ(b.Glyph(hd::InputDevice::Pad, Action::Ability), "X");
    EXPECT_EQ(b.Glyph(hd::InputDevice::Pad, Action::Pause), "Start");
    EXPECT_EQ(b.Glyph(hd::InputDevice::Mouse, Action::Ability), "");
    ASSERT_FALSE(b.Bind(false, Action::Ability, SDL_SCANCODE_K));
    EXPECT_EQ(b.Glyph(hd::InputDevice::Keyboard, Action::Ability), "K");
}

}  // namespace
