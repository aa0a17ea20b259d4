#pragma once
#include <string>
#include <vector>

namespace game {

// What a reader of log.txt needs to know about the run before its first line.
struct RunFacts {
    std::string video;  // driver, or "none (headless)"
    std::string audio;  // device, or why there is none
    std::string saveDir;
    std::string content;  // dir and how it was found
    std::string fonts;
    std::string arguments;
};

// A block of lines starting with "==== helixdrift <version>", ending with a newline.
std::string RunHeader(const RunFacts& facts);

// The lines of --help below the options: keys, gamepad, save dir, scenes, exit status.
std::string HelpFooter(const std::string& saveDir, const std::vector<std::string>& scenes);

// "menu" for "scenes/menu.json".
std::string SceneName(const std::string& file);

}  // namespace game
