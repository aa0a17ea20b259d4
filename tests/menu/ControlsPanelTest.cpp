// The Controls panel on the game's own menu: a binding is asked for, taken or refused with its
// reason, kept in the save; one button waits at a time, and leaving the panel forgets the wait.
#include <SDL_scancode.h>

#include <string>

#include "MenuFixture.h"
#include "engine/input/KeyBindings.h"
#include "engine/input/KeyCapture.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Text.h"

namespace {

// Opens the real menu at its Controls panel for each test. Bindings and key capture are reached
// through static calls, so they outlive a world and are put back both before and after every test.
class ControlsPanel : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // Both resets come before the menu opens, so the panel starts from the default keys with
        // no wait left over.
        hd::KeyBindings::SetCurrent(hd::KeyBindings::Defaults());
        hd::KeyCapture::Get() = hd::KeyCapture{};
        OpenMenu();
        Click("Canvas/Panels/Main/Settings");
        Click("Canvas/Panels/Settings/Controls");
        ASSERT_TRUE(Shown("Controls"));
    }
    void TearDown() override {
        hd::KeyBindings::SetCurrent(hd::KeyBindings::Defaults());
        hd::KeyCapture::Get() = hd::KeyCapture{};
        MenuFixture::TearDown();
    }
    // What the window does with the next key while a button waits.
    void Press(int scancode) {
        // The code is stored and listening is cleared, then one frame lets the panel take the key.
        // The assertion ends only this helper, not the test that called it.
        hd::KeyCapture& c = hd::KeyCapture::Get();
        ASSERT_TRUE(c.listening);
        c.code = scancode;
        c.listening = false;
        StepFrames(1);
    }
    std::string Status() const {
        return Obj("Canvas/Panels/Controls/Status")->GetComponent<hd::Text>()->text;
    }
    // The action name is part of the path: "Fire" reads the label at
    // Canvas/Panels/Controls/FireKey/Label.
    std::string KeyShown(const char* action) const {
        return Obj(std::string("Canvas/Panels/Controls/") + action + "Key/Label")
            ->GetComponent<hd::Text>()
            ->text;
    }
};

TEST_F(ControlsPanel, BindsRefusesWithTheReasonAndSaves) {
    EXPECT_EQ(KeyShown("Fire"), "Space");
    Click("Canvas/Panels/Controls/FireKey");
    EXPECT_EQ(Status(), "Press a key (Esc: cancel)");
    Press(SDL_SCANCODE_J);
    EXPECT_EQ(KeyShown("Fire"), "J");
    EXPECT_EQ(store->GetInt("BindKeyFire"), SDL_SCANCODE_J);
    EXPECT_EQ(hd::KeyBindings::Current().ForKey(SDL_SCANCODE_J), hd::Action::Fire);

    // Fire is now on J, so a refused W must leave J in the label and in the store, not the default
    // Space.
    Click("Canvas/Panels/Controls/FireKey");
    Press(SDL_SCANCODE_W);
    EXPECT_EQ(Status(), "W is already used: Fly up");
    EXPECT_EQ(KeyShown("Fire"), "J") << "a refusal keeps the binding";
    EXPECT_EQ(store->GetInt("BindKeyFire"), SDL_SCANCODE_J);

    Click("Canvas/Panels/Controls/Reset");
    // Reset removes the saved key instead of storing the default in it.
    EXPECT_FALSE(store->HasKey("BindKeyFire"));
    StepFrames(1);
    EXPECT_EQ(KeyShown("Fire"), "Space");
}

TEST_F(ControlsPanel, OneButtonWaitsAtATimeAndLeavingForgetsTheWait) {
    Click("Canvas/Panels/Controls/FireKey");
    // The second click takes over the wait, so the single key press that follows must reach
    // Ability alone.
    Click("Canvas/Panels/Controls/AbilityKey");
    Press(SDL_SCANCODE_K);
    EXPECT_EQ(KeyShown("Ability"), "K");
    EXPECT_EQ(KeyShown("Fire"), "Space") << "the first button gave up its wait";

    Click("Canvas/Panels/Controls/FireKey");
    Click("Canvas/Panels/Controls/Back");
    EXPECT_FALSE(hd::KeyCapture::Get().listening) << "no key is swallowed once the panel is gone";
    // Opens the panel again with no key pressed: the label must show the binding, with no trace of
    // the abandoned wait.
    Click("Canvas/Panels/Settings/Controls");
    StepFrames(2);
    EXPECT_EQ(KeyShown("Fire"), "Space");
}

}  // namespace
