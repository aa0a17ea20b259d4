#include "engine/scene/SceneFiles.h"

#include <mutex>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/data/JsonMerge.h"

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
        p.doc.reset();
        p.doc = std::make_shared<const nlohmann::json>(ReadJsonFile(full, file));
        p.stamp = stamp;
    }
    return p.doc;
}

}  // namespace hd
