/*
 * Shows and rebinds the control for one action through the shared key capture. Listen claims the
 * capture; OnFrame notices when it has ended, tries the new binding, stores it or shows the
 * refusal, then refreshes the label from the current bindings. The capture has a single owner at a
 * time, so a button must give it up when disabled or destroyed.
 */
#include "menu/BindButton.h"

#include "engine/input/KeyBindings.h"
#include "engine/input/KeyCapture.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Text.h"
#include "l10n/Texts.h"

namespace game {

namespace {

// The action comes from a registered field and later indexes the binding arrays, so it is checked
// before use.
bool ValidAction(int a) {
    return a >= 0 && a < hd::KeyBindings::kActions;
}

}  // namespace

void BindButton::Describe(hd::ClassBuilder<BindButton>& b) {
    b.Field("action", &BindButton::action)
        .Field("pad", &BindButton::pad)
        .Field("label", &BindButton::label)
        .Field("status", &BindButton::status)
        .Method("Listen", &BindButton::Listen);
}

void BindButton::SetStatus(const std::string& text) {
    if (!status) return;
    if (auto* l = status->GetComponent<hd::Text>()) l->text = text;
}

void BindButton::Listen() {
    if (!ValidAction(action)) return;
    hd::KeyCapture::Get().Start(pad, this);
    listening_ = true;
    SetStatus(Text(GetWorld(), pad ? "controls.pressButton" : "controls.pressKey"));
}

void BindButton::OnDisable() {
    hd::KeyCapture::Get().Drop(this);
    listening_ = false;
}

void BindButton::OnDestroy() {
    // The capture keeps a pointer to its owner, which must not outlast this button.
    hd::KeyCapture::Get().Drop(this);
}

void BindButton::OnFrame() {
    if (!ValidAction(action)) return;
    const auto a = static_cast<hd::Action>(action);
    hd::KeyCapture& capture = hd::KeyCapture::Get();
    if (listening_ && capture.owner != this) listening_ = false;  // another button asked since
    // Still the owner but no longer listening means the capture has ended; an empty code then
    // clears the prompt without binding anything.
    if (listening_ && !capture.listening) {
        listening_ = false;
        capture.owner = nullptr;
        if (capture.code) {
            // Works on a copy, so a refused Bind leaves the bindings in use as they were.
            hd::KeyBindings b = hd::KeyBindings::Current();
            if (auto refused = b.Bind(pad, a, *capture.code)) {
                const std::string taker = refused->takenBy
                                              ? Text(GetWorld(), std::string("controls.action.") +
                                                                     hd::KeyBindings::Name(*refused->takenBy))
                                              : "";
                const char* id = refused->why == hd::Refusal::Why::Taken      ? "controls.refused.taken"
                                 : refused->why == hd::Refusal::Why::Reserved ? "controls.refused.reserved"
                                                                              : "controls.refused.unusable";
                SetStatus(FormatText(Text(GetWorld(), id), {refused->key, taker}));
                Log("binding refused: " + refused->English());
            } else {
                hd::KeyBindings::SetCurrent(b);
                b.Save(Store());
                Store().Save();
                SetStatus("");
            }
        } else {
            SetStatus("");
        }
        // Cleared so that this code is not taken for the result of a later capture.
        capture.code.reset();
    }
    if (!label) return;
    auto* l = label->GetComponent<hd::Text>();
    if (!l) return;
    // Read again each frame, so a reset from the controls panel shows up without any message to
    // this button.
    const hd::KeyBindings& b = hd::KeyBindings::Current();
    const size_t i = static_cast<size_t>(action);
    const std::string shown = listening_ ? "…"
                              : pad      ? hd::KeyBindings::PadName(b.pad[i])
                                         : hd::KeyBindings::KeyName(b.keys[i]);
    if (l->text != shown) l->text = shown;
}

}  // namespace game
