/*
 * Overlays one JSON value on another and reads JSON files from disk. MergeTemplateJson descends
 * through objects and hands "children" and "components" lists to MergeKeyed, which calls it back
 * for each matching pair. Both inputs stay untouched, as the merge works on a copy of the base.
 */
#include "engine/data/JsonMerge.h"

#include <fstream>
#include <sstream>

#include "engine/data/DataError.h"

namespace hd {

using json = nlohmann::json;

namespace {
// Keeps the base order and appends what has no match: names [A, B] overlaid with [B, C] give [A,
// merged B, C]. An item without the key is always appended.
json MergeKeyed(const json& base, const json& over, const char* key) {
    json out = base;
    for (const auto& item : over) {
        bool merged = false;
        if (item.is_object() && item.contains(key)) {
            for (auto& b : out)
                if (b.is_object() && b.contains(key) && b[key] == item[key]) {
                    b = MergeTemplateJson(b, item);
                    merged = true;
                    break;
                }
        }
        if (!merged) out.push_back(item);
    }
    return out;
}
}  // namespace

json MergeTemplateJson(const json& base, const json& over) {
    // Ends the recursion: a scalar, a null or a list from the overlay replaces the base value
    // whole.
    if (!base.is_object() || !over.is_object()) return over;
    json out = base;
    for (auto it = over.begin(); it != over.end(); ++it) {
        const std::string& k = it.key();
        if (k == "children" && it->is_array() && out.contains(k) && out[k].is_array())
            out[k] = MergeKeyed(out[k], *it, "name");
        else if (k == "components" && it->is_array() && out.contains(k) && out[k].is_array())
            out[k] = MergeKeyed(out[k], *it, "class");
        else if (it->is_object() && out.contains(k) && out[k].is_object())
            out[k] = MergeTemplateJson(out[k], *it);
        else
            out[k] = *it;
    }
    return out;
}

json ReadJsonFile(const std::string& path, const std::string& displayName) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DataError(displayName, "", "cannot open file");
    std::stringstream ss;
    ss << in.rdbuf();
    // Not parse_error alone: a number past double range ("1e400") is an out_of_range.
    try {
        return json::parse(ss.str(), nullptr, true, true);
    } catch (const json::exception& e) {
        throw DataError(displayName, "", std::string("invalid JSON: ") + e.what());
    }
}

}  // namespace hd
