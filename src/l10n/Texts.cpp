/*
 * Looks up interface texts by id and language and fills in their placeholders. Both Text overloads
 * go through TextView, so a missing id is handled in one place: it is logged on the first miss and
 * returned as the text.
 */
#include "l10n/Texts.h"

#include <cstdint>

#include "engine/data/TextTable.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"

namespace game {

std::string Language(hd::World& world) {
    // Asked by every label every frame: the store is read again only once it has changed.
    static thread_local uint64_t readAt = 0;
    static thread_local bool russian = false;
    const hd::SettingsStore& store = world.Store();
    if (store.Revision() != readAt) {
        russian = store.GetString("Language", "en") == "ru";
        readAt = store.Revision();
    }
    return russian ? "ru" : "en";
}

std::string Text(hd::World& world, std::string_view id) {
    return Text(world, id, Language(world));
}

std::string Text(hd::World& world, std::string_view id, std::string_view lang) {
    return std::string(TextView(world, id, lang));
}

std::string_view TextView(hd::World& world, std::string_view id, std::string_view lang) {
    hd::TextTable& table = world.Texts();
    if (const std::string* s = table.Find(id, lang)) return *s;
    if (table.FirstMiss(id)) world.Log("missing text id \"" + std::string(id) + "\"");
    return id;
}

std::string FormatText(std::string_view text, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            size_t close = text.find('}', i);
            // At most two digits fit between the braces: "{12}" has its end 3 places on and
            // passes, while "{123}" and "{}" are copied as they stand.
            if (close != std::string_view::npos && close > i + 1 && close - i <= 3) {
                size_t n = 0;
                bool digits = true;
                for (size_t k = i + 1; k < close; ++k) {
                    if (text[k] < '0' || text[k] > '9')
                        digits = false;
                    else
                        n = n * 10 + static_cast<size_t>(text[k] - '0');
                }
                // With the single argument "W", "{0}/{5}" becomes "W/{5}", as index 5 has no
                // argument.
                if (digits && n < args.size()) {
                    out += *(args.begin() + n);
                    // Jumps past the placeholder, so braces inside an argument are not expanded in
                    // turn.
                    i = close;
                    continue;
                }
            }
        }
        out += text[i];
    }
    return out;
}

}  // namespace game
