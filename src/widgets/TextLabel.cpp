/*
 * Shows one of two messages in the hd::Text of its own object, chosen by the saved "Language" and
 * rebuilt on each OnFrame(), so a new language or saved number appears without a notification.
 */
#include "widgets/TextLabel.h"

#include "core/Saturating.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Text.h"
#include "l10n/Texts.h"

namespace game {

void TextLabel::Describe(hd::ClassBuilder<TextLabel>& b) {
    b.Field("isPP", &TextLabel::isPP)
        .Field("keyPP", &TextLabel::keyPP)
        .Field("rusMessage", &TextLabel::rusMessage)
        .Field("enMessage", &TextLabel::enMessage)
        .Field("textId", &TextLabel::textId)
        .Field("plusOne", &TextLabel::plusOne);
}

void TextLabel::OnCreate() {
    if (!textId.empty()) {
        enMessage.assign(TextView(GetWorld(), textId, "en"));
        rusMessage.assign(TextView(GetWorld(), textId, "ru"));
    }
    UpdateText();
}

void TextLabel::OnFrame() {
    UpdateText();
}

void TextLabel::UpdateText() {
    auto* label = Owner().GetComponent<hd::Text>();
    if (!label) return;
    const std::string lang = Store().GetString("Language");
    if (lang == "en")
        message = enMessage;
    else if (lang == "ru")
        message = rusMessage;
    else
        return;
    // The message was assigned afresh above, so the number does not pile up: a saved 4 with
    // plusOne adds "5", and SaturatingAdd keeps the largest int from overflowing.
    if (isPP) message += std::to_string(hd::SaturatingAdd(Store().GetInt(keyPP), plusOne ? 1 : 0));
    if (label->text != message) label->text = message;
}

}  // namespace game
