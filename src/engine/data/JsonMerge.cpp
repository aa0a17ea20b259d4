#include "engine/data/JsonMerge.h"

#include <fstream>
#include <sstream>

#include "engine/data/DataError.h"
#include "engine/data/JsonText.h"

namespace hd {

using json = nlohmann::json;

namespace {
json Merge(const json& base, const json& over, int depth, const std::string& file);

json MergeKeyed(const json& base, const json& over, const char* key, int depth, const std::string& file) {
    json out = base;
    for (const auto& item : over) {
        bool merged = false;
        if (item.is_object() && item.contains(key)) {
            for (auto& b : out)
                if (b.is_object() && b.contains(key) && b[key] == item[key]) {
                    b = Merge(b, item, depth + 1, file);
                    merged = true;
                    break;
                }
        }
        if (!merged) out.push_back(item);
    }
    return out;
}
json Merge(const json& base, const json& over, int depth, const std::string& file) {
    // Parsed text is bounded already; this keeps a merge of built-up JSON from the same recursion.
    if (depth > JsonText::kMaxDepth)
        throw DataError(file, "", "nested deeper than " + std::to_string(JsonText::kMaxDepth) + " levels");
    if (!base.is_object() || !over.is_object()) return over;
    json out = base;
    for (auto it = over.begin(); it != over.end(); ++it) {
        const std::string& k = it.key();
        if (k == "children" && it->is_array() && out.contains(k) && out[k].is_array())
            out[k] = MergeKeyed(out[k], *it, "name", depth + 1, file);
        else if (k == "components" && it->is_array() && out.contains(k) && out[k].is_array())
            out[k] = MergeKeyed(out[k], *it, "class", depth + 1, file);
        else if (it->is_object() && out.contains(k) && out[k].is_object())
            out[k] = Merge(out[k], *it, depth + 1, file);
        else
            out[k] = *it;
    }
    return out;
}
}  // namespace

json MergeTemplateJson(const json& base, const json& over, const std::string& file) {
    return Merge(base, over, 0, file);
}

json ReadJsonFile(const std::string& path, const std::string& displayName) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DataError(displayName, "", "cannot open file");
    std::stringstream ss;
    ss << in.rdbuf();
    return JsonText::Parse(ss.str(), displayName);
}

}  // namespace hd
