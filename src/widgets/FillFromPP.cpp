/*
 * Looks up a saved int every frame and shows the matching entry of a list on the owner's text or
 * image. Text lists with table ids are rebuilt first when the language changes, and a missing key
 * shows the null value instead.
 */
#include "widgets/FillFromPP.h"

#include <algorithm>

#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "l10n/Texts.h"

namespace game {

void FillFromPP::Describe(hd::ClassBuilder<FillFromPP>& b) {
    b.Field("isText", &FillFromPP::isText)
        .Field("nullValue", &FillFromPP::nullValue)
        .Field("values", &FillFromPP::values)
        .Field("nullTextValue", &FillFromPP::nullTextValue)
        .Field("textValues", &FillFromPP::textValues)
        .Field("textIds", &FillFromPP::textIds)
        .Field("keyPP", &FillFromPP::keyPP)
        .Field("autoTranslate", &FillFromPP::autoTranslate);
}

// Replaces textValues only on a language change. The translated layout needs this too, as its
// entry 0 is in the current language alone. Needs a non-empty textIds, which OnFrame checks before
// calling.
void FillFromPP::TextsFromTable() {
    const std::string lang = Language(GetWorld());
    if (builtFor_ == lang) return;
    builtFor_ = lang;
    textValues.clear();
    if (autoTranslate) {
        // The text for 0, then the English and the Russian text for 1.
        textValues.push_back(Text(GetWorld(), textIds[0], lang));
        const std::string& one = textIds.size() > 1 ? textIds[1] : textIds[0];
        textValues.push_back(Text(GetWorld(), one, "en"));
        textValues.push_back(Text(GetWorld(), one, "ru"));
    } else {
        for (auto& id : textIds) textValues.push_back(Text(GetWorld(), id, lang));
    }
}

void FillFromPP::OnFrame() {
    // At most one of the two is set, so past the next check a null thisText means thisImage is
    // usable.
    auto* thisText = isText ? Owner().GetComponent<hd::Text>() : nullptr;
    auto* thisImage = isText ? nullptr : Owner().GetComponent<hd::Image>();
    if (!thisText && !thisImage) return;
    if (isText && !textIds.empty()) TextsFromTable();
    if (!Store().HasKey(keyPP)) {
        if (thisText)
            thisText->text = nullTextValue;
        else
            thisImage->fillAmount = nullValue;
        return;
    }
    int v = Store().GetInt(keyPP);
    valuePP = v;
    // valuePP keeps the raw number; only the index is clamped, so -3 shows entry 0.
    v = std::max(v, 0);
    if (thisImage) {
        if (values.empty()) return;
        // Values past the end stay on the last entry: with three values, 7 reads index 2.
        thisImage->fillAmount = values[static_cast<size_t>(std::min(v, static_cast<int>(values.size()) - 1))];
        return;
    }
    if (textValues.empty()) return;
    const int count = static_cast<int>(textValues.size());
    if (!autoTranslate) {
        thisText->text = textValues[static_cast<size_t>(std::min(v, count - 1))];
        return;
    }
    // A translated list holds one text for 0 and two per value after it: the highest value
    // that has both is count - 2, so that is the cap (reading v + 1 past it would run off the end).
    v = std::min(v, std::max(count - 2, 0));
    // With three entries the cap is 1: value 1 reads index 1 in English and 2 otherwise, while
    // value 0 reads index 0 in both.
    if (Store().GetString("Language") == "en")
        thisText->text = textValues[static_cast<size_t>(v)];
    else
        thisText->text = textValues[static_cast<size_t>(v == 0 ? 0 : std::min(v + 1, count - 1))];
}

}  // namespace game
