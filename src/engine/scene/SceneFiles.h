#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace hd {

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
};

}  // namespace hd
