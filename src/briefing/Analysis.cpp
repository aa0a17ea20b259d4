#include "briefing/Analysis.h"

#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Text.h"
#include "l10n/Texts.h"
#include "state/SavedKeys.h"

namespace game {

void Analysis::Describe(hd::ClassBuilder<Analysis>& b) {
    b.Field("mode", &Analysis::mode)
        .Field("textLabel", &Analysis::textLabel)
        .Method("Refresh", &Analysis::Refresh);
}

void Analysis::OnStart() {
    Refresh();
}

void Analysis::Refresh() {
    const std::string lang = Store().GetString("Language") == "en" ? "en" : "ru";
    fraction = Store().GetInt("Fraction");
    type = Store().GetInt("TypeZone");
    lvl = SavedKeys::ReadInt(*this, "LevelIndex");
    hd::Text* label = textLabel ? textLabel.Get() : Owner().GetComponent<hd::Text>();
    auto set = [&](const std::string& s) {
        if (label) label->text = s;
    };
    auto text = [&](const std::string& id) { return Text(GetWorld(), id, lang); };
    switch (mode) {
        case 1:
            set(text("brief.sector") + std::to_string((lvl - 1) / 5 + 1));
            break;
        case 2: {
            const int district = lvl <= 5    ? 0
                                 : lvl <= 20 ? 1
                                 : lvl <= 40 ? 2
                                 : lvl <= 55 ? 3
                                 : lvl <= 70 ? 4
                                             : 5;
            set(text("brief.district." + std::to_string(district)));
            break;
        }
        case 3:
            if ((fraction >= 0 && fraction <= 4) || fraction == 30)
                set(text("brief.faction." + std::to_string(fraction)));
            else
                Log("Error Analys Fraction");
            // Every fifth level is a boss level, whoever holds the sector.
            if (lvl % 5 == 0) set(text("brief.faction.boss"));
            break;
        case 4:
            if (type >= 1 && type <= 5)
                set(text("brief.type." + std::to_string(type)));
            else
                Log("Error Analys Type");
            break;
        default:
            Log("Error Analys");
            break;
    }
}

}  // namespace game
