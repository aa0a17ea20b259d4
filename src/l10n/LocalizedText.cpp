/*
 * Keeps a label's text in step with its id, the language and, for per-device texts, the input
 * device and key bindings. Refresh writes the text and records the values it was made from;
 * OnFrame compares those with the current ones and calls Refresh again only when one differs.
 * SetId skips the wait for the next frame.
 */
#include "l10n/LocalizedText.h"

#include "engine/input/KeyBindings.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "l10n/Texts.h"

namespace game {

void LocalizedText::Describe(hd::ClassBuilder<LocalizedText>& b) {
    b.Field("id", &LocalizedText::id)
        .Field("perDevice", &LocalizedText::perDevice)
        .Method("SetId", &LocalizedText::SetId);
}

void LocalizedText::OnCreate() {
    Refresh();
}

void LocalizedText::SetId(const std::string& newId) {
    id = newId;
    Refresh();
}

void LocalizedText::Refresh() {
    auto* label = Owner().GetComponent<hd::Text>();
    if (!label) {
        // No values are recorded on this path, so a label missing at creation is looked for again
        // on every frame; the flag keeps the log to one line.
        if (!warned_) Log("LocalizedText on " + Owner().Name() + " has no text label");
        warned_ = true;
        return;
    }
    shownLang_ = Language(GetWorld());
    shownId_ = id;
    shownDevice_ = GetWorld().Device();
    shownBindings_ = hd::KeyBindings::Revision();
    if (perDevice)
        label->text = DeviceText(GetWorld(), id.view(), shownDevice_);
    else
        label->text.assign(TextView(GetWorld(), id, shownLang_));
}

void LocalizedText::OnFrame() {
    if (shownId_ != id || Language(GetWorld()) != shownLang_ ||
        (perDevice && (GetWorld().Device() != shownDevice_ || hd::KeyBindings::Revision() != shownBindings_)))
        Refresh();
}

const char* LocalizedText::DeviceSuffix(hd::InputDevice d) {
    switch (d) {
        case hd::InputDevice::Keyboard:
            return ".keyboard";
        case hd::InputDevice::Pad:
            return ".pad";
        case hd::InputDevice::Touch:
            return ".touch";
        case hd::InputDevice::Mouse:
            break;
    }
    return ".mouse";
}

std::string LocalizedText::DeviceText(hd::World& world, std::string_view id, hd::InputDevice d) {
    const hd::KeyBindings& b = hd::KeyBindings::Current();
    using hd::Action;
    // Four one-letter keys read as one word ("WASD"); longer names keep their slashes.
    std::string fly;
    // Checks all four glyphs first, because one long name is enough to put slashes between all of
    // them: "Up/Left/Down/Right" against "WASD". size() counts bytes, so a non-ASCII glyph counts
    // as long.
    bool letters = true;
    for (Action a : {Action::Up, Action::Left, Action::Down, Action::Right})
        letters = letters && b.Glyph(d, a).size() == 1;
    for (Action a : {Action::Up, Action::Left, Action::Down, Action::Right}) {
        if (!fly.empty() && !letters) fly += "/";
        fly += b.Glyph(d, a);
    }
    // Esc pauses whatever else is bound.
    const std::string pause = d == hd::InputDevice::Keyboard ? std::string("Esc") : b.Glyph(d, Action::Pause);
    // The temporaries viewed here last until FormatText has built its own string.
    return FormatText(
        Text(world, std::string(id) + DeviceSuffix(d)),
        {fly, b.Glyph(d, Action::Fire), b.Glyph(d, Action::Ability), b.Glyph(d, Action::Enhancer), pause});
}

}  // namespace game
