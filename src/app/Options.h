#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace game {

struct Options {
    bool headless = false;
    long long frames = -1;  // -1: no limit
    double seconds = -1;
    std::optional<int> scene;      // absent: a replay's, else 0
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
    std::optional<std::pair<int, int>> screen;  // --screen WxH, headless only
    std::string dumpWorld;                      // write the live scene as JSON to this file when the run ends
    std::optional<int> gun;                     // --gun: the gun code written to the save for this run
    long long deleteDataAt = -1;  // the crash test's: press the settings' DELETE DATA at this frame
};

// Parses the command line. Returns an exit status to stop with (0 for --help/--version,
// 2 for bad arguments, after one line on stderr), or nullopt to go on. `helpFooter` is printed
// after the options by --help, given what was parsed so far (--content, --save-dir).
std::optional<int> ParseOptions(int argc, char** argv, Options& out,
                                const std::function<std::string(const Options&)>& helpFooter = {});

}  // namespace game
