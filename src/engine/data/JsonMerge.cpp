/*
 * Lays one JSON tree over another for templates, and loads JSON files. Both MergeTemplateJson
 * overloads copy `base` and hand the copy to Merge, which walks `over` key by key. Two lists are
 * matched by content instead: MergeKeyed pairs their items and calls Merge again on each pair.
 * ReadJsonFile stands apart: it loads the bytes and leaves the parsing to JsonText.
 */
#include "engine/data/JsonMerge.h"

#include <fstream>

#include "engine/data/DataError.h"
#include "engine/data/JsonText.h"

namespace hd {

using json = nlohmann::json;

namespace {
void Merge(json& out, json&& over, int depth, const std::string& file);

// Both merges work in place on `out` and take what they need out of `over`: a template tree is
// merged once and its parts are not needed again.
void MergeKeyed(json& out, json&& over, const char* key, int depth, const std::string& file) {
    for (auto& item : over) {
        bool merged = false;
        if (item.is_object() && item.contains(key)) {
            // The first match wins, and the search also sees items this loop has appended. With
            // base names [a, b], an `over` of [b, c] changes b where it stands and adds c at the
            // end, so base order is kept.
            for (auto& b : out)
                if (b.is_object() && b.contains(key) && b[key] == item[key]) {
                    Merge(b, std::move(item), depth + 1, file);
                    merged = true;
                    break;
                }
        }
        // An item that is no object, or lacks the key, cannot be matched and is appended too.
        if (!merged) out.push_back(std::move(item));
    }
}
void Merge(json& out, json&& over, int depth, const std::string& file) {
    // Parsed text is bounded already; this keeps a merge of built-up JSON from the same recursion.
    if (depth > JsonText::kMaxDepth)
        throw DataError(file, "", "nested deeper than " + std::to_string(JsonText::kMaxDepth) + " levels");
    // Unless both sides are objects there are no keys to merge by, and `over` wins whole, null
    // included.
    if (!out.is_object() || !over.is_object()) {
        out = std::move(over);
        return;
    }
    for (auto it = over.begin(); it != over.end(); ++it) {
        const std::string& k = it.key();
        auto found = out.find(k);
        if (found == out.end()) {
            out[k] = std::move(*it);
            continue;
        }
        json& mine = *found;
        if (k == "children" && it->is_array() && mine.is_array())
            MergeKeyed(mine, std::move(*it), "name", depth + 1, file);
        else if (k == "components" && it->is_array() && mine.is_array())
            MergeKeyed(mine, std::move(*it), "class", depth + 1, file);
        else if (it->is_object() && mine.is_object())
            Merge(mine, std::move(*it), depth + 1, file);
        else
            mine = std::move(*it);
    }
}
}  // namespace

json MergeTemplateJson(const json& base, const json& over, const std::string& file) {
    json out = base;
    Merge(out, json(over), 0, file);
    return out;
}

json MergeTemplateJson(const json& base, json&& over, const std::string& file) {
    json out = base;
    Merge(out, std::move(over), 0, file);
    return out;
}

json ReadJsonFile(const std::string& path, const std::string& displayName) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DataError(displayName, "", "cannot open file");
    std::string text;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > 0) {
        text.resize(static_cast<size_t>(size));
        in.read(text.data(), size);
        // Cut to the bytes really read, so a short read leaves no zero bytes at the end.
        text.resize(static_cast<size_t>(in.gcount()));
    }
    return JsonText::Parse(text, displayName);
}

}  // namespace hd
