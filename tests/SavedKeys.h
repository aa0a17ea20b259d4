#pragma once
// The saved keys of a first start, from the game's declared table.
#include <string>
#include <utility>
#include <vector>

#include "engine/store/SettingsStore.h"
#include "state/SavedKeys.h"

namespace saved_keys {

using Value = hd::SettingsStore::Value;

inline std::vector<std::pair<std::string, Value>> DeclaredDefaults() {
    std::vector<std::pair<std::string, Value>> out;
    for (const game::SavedKey& k : game::SavedKeys::All()) {
        if (k.start != game::KeyStart::Default) continue;
        if (k.kind == game::KeyKind::Int)
            out.emplace_back(k.name, static_cast<int>(k.value));
        else if (k.kind == game::KeyKind::Float)
            out.emplace_back(k.name, static_cast<float>(k.value));
        else
            out.emplace_back(k.name, std::string(k.text));
    }
    return out;
}

inline std::vector<std::string> Declared(game::KeyStart start) {
    std::vector<std::string> out;
    for (const game::SavedKey& k : game::SavedKeys::All())
        if (k.start == start) out.emplace_back(k.name);
    return out;
}

// Every key with a first-start default, and its default.
inline const std::vector<std::pair<std::string, Value>> kDefaults = DeclaredDefaults();
// Keys a first start leaves absent.
inline const std::vector<std::string> kAbsentAtFirstStart = Declared(game::KeyStart::Absent);
// Keys the key generators write on a first start.
inline const std::vector<std::string> kGenerated = Declared(game::KeyStart::Generated);

}  // namespace saved_keys
