/*
 * Keeps parsed scene files in one table for the process, keyed by full path and guarded by one
 * mutex. A caller takes a stamp with StampOf and hands it to Parse, which reads the file again if
 * the stamp differs; ReadHeader then checks the document before anything is built from it. The
 * documents are shared and const, so a caller may go on reading one after the table has moved to a
 * newer.
 */
#include "engine/scene/SceneFiles.h"

#include <mutex>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/data/JsonMerge.h"
#include "engine/data/LoadContext.h"

namespace hd {

namespace {
struct ParsedScene {
    SceneFiles::Stamp stamp;
    std::shared_ptr<const nlohmann::json> doc;
};
std::mutex g_parsedScenesMutex;
std::unordered_map<std::string, ParsedScene>& ParsedScenes() {
    static std::unordered_map<std::string, ParsedScene> scenes;
    return scenes;
}
}  // namespace

SceneFiles::Stamp SceneFiles::StampOf(const std::filesystem::path& full) {
    std::error_code e1, e2;
    Stamp st;
    st.time = std::filesystem::last_write_time(full, e1);
    st.size = std::filesystem::file_size(full, e2);
    if (e1 || e2) return {};
    return st;
}

std::shared_ptr<const nlohmann::json> SceneFiles::Parse(const std::string& full, const std::string& file,
                                                        const Stamp& stamp) {
    std::lock_guard lock(g_parsedScenesMutex);
    ParsedScene& p = ParsedScenes()[full];
    if (!p.doc || !(p.stamp == stamp) || stamp == Stamp{}) {
        // Dropped before the read: should ReadJsonFile throw, the empty doc makes the next call
        // read the file again instead of trusting the old stamp.
        p.doc.reset();
        p.doc = std::make_shared<const nlohmann::json>(ReadJsonFile(full, file));
        p.stamp = stamp;
    }
    return p.doc;
}

SceneLimits SceneFiles::ReadHeader(LoadContext& ctx, const nlohmann::json& j) {
    if (!j.is_object()) ctx.Fail("expected {\"objects\": [...]}");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "objects" && it.key() != "name" && it.key() != "limits") {
            LoadContext::Scope s(ctx, it.key());
            ctx.Fail("unknown key \"" + it.key() + "\"");
        }
    SceneLimits limits;
    if (j.contains("limits")) {
        LoadContext::Scope sl(ctx, "limits");
        const nlohmann::json& l = j["limits"];
        if (!l.is_object()) ctx.Fail("expected {\"objects\": N, \"colliders\": N}");
        for (auto it = l.begin(); it != l.end(); ++it) {
            LoadContext::Scope sk(ctx, it.key());
            if (it.key() != "objects" && it.key() != "colliders")
                ctx.Fail("unknown key \"" + it.key() + "\"");
            // The unsigned test turns away -1 and 2.5 before the value is read as an integer;
            // 1000000 itself still passes.
            if (!it->is_number_unsigned() || it->get<uint64_t>() > 1'000'000)
                ctx.Fail("expected a count up to 1000000");
            (it.key() == "objects" ? limits.objects : limits.colliders) = it->get<size_t>();
        }
    }
    if (!j.contains("objects") || !j["objects"].is_array()) ctx.Fail("expected \"objects\": [...]");
    return limits;
}

}  // namespace hd
