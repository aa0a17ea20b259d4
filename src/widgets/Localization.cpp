/*
 * Puts one of two texts on the owner's label according to the saved language. Starting up fills
 * the pair from the table if an id is set, then applies it; later frames apply it again only on
 * request.
 */
#include "widgets/Localization.h"

#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Text.h"
#include "l10n/Texts.h"

namespace game {

void Localization::Describe(hd::ClassBuilder<Localization>& b) {
    b.Field("en_rus", &Localization::en_rus)
        .Field("textId", &Localization::textId)
        .Field("needUpdate", &Localization::needUpdate)
        .Method("Apply", &Localization::Apply);
}

void Localization::OnStart() {
    if (!textId.empty()) {
        // In place: texts keep the room they have.
        en_rus.resize(2);
        en_rus[0].assign(TextView(GetWorld(), textId, "en"));
        en_rus[1].assign(TextView(GetWorld(), textId, "ru"));
    }
    Apply();
}

void Localization::OnFrame() {
    if (needUpdate) Apply();
}

void Localization::Apply() {
    auto* textLabel = Owner().GetComponent<hd::Text>();
    if (!textLabel || en_rus.size() < 2) return;
    lang = Store().GetString("Language");
    // Whatever is stored other than "en" selects the second text.
    const std::string& want = lang == "en" ? en_rus[0] : en_rus[1];
    // Compared first because this may run every frame, and an unchanged label is then left
    // untouched.
    if (textLabel->text != want) textLabel->text = want;
}

}  // namespace game
