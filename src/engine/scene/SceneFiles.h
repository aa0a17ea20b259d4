#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace hd {

class LoadContext;

// A scene file's "limits": the most objects and colliders it holds at once (0: not said).
struct SceneLimits {
    size_t objects = 0, colliders = 0;
};

// Scene files as parsed, once per process (shared by every world); a file is read again only
// when it has changed on disk.
class SceneFiles {
public:
    struct Stamp {
        std::filesystem::file_time_type time{};
        uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    // The empty stamp when the file cannot be looked at: never taken as unchanged.
    static Stamp StampOf(const std::filesystem::path& full);
    static std::shared_ptr<const nlohmann::json> Parse(const std::string& full, const std::string& file,
                                                       const Stamp& stamp);
    // Checks a scene's keys around its "objects" and reads its "limits"; fails through `ctx`.
    static SceneLimits ReadHeader(LoadContext& ctx, const nlohmann::json& scene);
};

}  // namespace hd
