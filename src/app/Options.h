#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace game {

struct Options {
    bool headless = false;
    long long frames = -1;  // -1: no limit
    double seconds = -1;
    int scene = 0;
    std::optional<uint64_t> seed;
    std::string saveDir;
    std::string contentDir;
    bool verbose = false;
    bool autoplay = false;
    std::string screenshot;
    std::string record;
    std::string replay;
    bool fullscreen = false;
};

// Parses the command line. Returns an exit status to stop with (0 for --help/--version,
// 2 for bad arguments), or nullopt to go on.
std::optional<int> ParseOptions(int argc, char** argv, Options& out);

}  // namespace game
