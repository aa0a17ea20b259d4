#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace game {

struct Options {
    bool headless = false;
    long long frames = -1;  // -1: no limit
    double seconds = -1;
    std::optional<int> scene;  // absent: a replay's, else 0
    std::optional<uint64_t> seed;  // absent: a replay's, else the clock
    std::string saveDir;
    std::string contentDir;
    bool verbose = false;
    bool autoplay = false;
    bool autoplayShops = true;  // the bot spends its currencies in the shop between levels
    bool dev = false;           // the menu shows its developer panel button
    std::string screenshot;
    std::string record;  // write the run's input and state hashes to this file
    std::string replay;  // play this recording and check its state hashes
    bool fullscreen = false;
};

// Parses the command line. Returns an exit status to stop with (0 for --help/--version,
// 2 for bad arguments), or nullopt to go on.
std::optional<int> ParseOptions(int argc, char** argv, Options& out);

}  // namespace game
