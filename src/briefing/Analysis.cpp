/*
 * Fills one text label of the level briefing from values kept in the settings store. Refresh reads
 * the language, faction, zone type and level, picks a text id by mode and writes the line into the
 * label; OnStart merely calls it. Nothing watches the store, so the values must be saved before
 * Refresh runs.
 */
#include "briefing/Analysis.h"

#include <cstdio>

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
    // A label set in the scene data wins over the Text on this object; with neither, the line is
    // dropped.
    hd::Text* label = textLabel ? textLabel.Get() : Owner().GetComponent<hd::Text>();
    // Ids and lines are made in place: the briefing shows at a level's end, in play.
    char id[48];
    auto text = [&](const char* prefix, int n) {
        std::snprintf(id, sizeof id, "%s%d", prefix, n);
        return TextView(GetWorld(), id, lang);
    };
    auto set = [&](std::string_view s) {
        if (label) label->text.assign(s);
    };
    switch (mode) {
        case 1:
            if (label) {
                set(TextView(GetWorld(), "brief.sector", lang));
                char n[16];
                // Five levels make a sector: level 5 gives (5 - 1) / 5 + 1 = 1 and level 6 gives
                // 2.
                std::snprintf(n, sizeof n, "%d", (lvl - 1) / 5 + 1);
                label->text += n;
            }
            break;
        case 2: {
            // Each bound is the last level of its district, so level 20 gives 1 and level 21 gives
            // 2.
            const int district = lvl <= 5    ? 0
                                 : lvl <= 20 ? 1
                                 : lvl <= 40 ? 2
                                 : lvl <= 55 ? 3
                                 : lvl <= 70 ? 4
                                             : 5;
            set(text("brief.district.", district));
            break;
        }
        case 3:
            // Any other value leaves the label's old text, unless the boss check below replaces
            // it.
            if ((fraction >= 0 && fraction <= 4) || fraction == 30)
                set(text("brief.faction.", fraction));
            else
                Log("Error Analys Fraction");
            // Every fifth level is a boss level, whoever holds the sector.
            if (lvl % 5 == 0) set(TextView(GetWorld(), "brief.faction.boss", lang));
            break;
        case 4:
            if (type >= 1 && type <= 5)
                set(text("brief.type.", type));
            else
                Log("Error Analys Type");
            break;
        default:
            Log("Error Analys");
            break;
    }
}

}  // namespace game
