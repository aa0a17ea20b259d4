#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace game {

// Where the content was found, and why there.
struct ContentLocation {
    std::string dir;  // empty: none found
    std::string how;  // "--content", "installed", "build tree"
};

// The content dir: --content when given (it must hold project.json), else the installed data
// next to the executable (`<exe dir>/<HD_DATA_FROM_BIN>`), else the build tree's data.
// `exeDir` empty: SDL's base path.
ContentLocation FindContent(const std::string& explicitDir, std::string exeDir = "");

// SDL's preference path for the game (created); "./save" when SDL has none.
std::string DefaultSaveDir();

// Early versions saved one level too deep (`<pref>/helixdrift/`). Moves what is there into
// `saveDir` once, the store first with its journal folded in so no key is lost, and removes the
// old folder. Lines go to `log`. Does nothing when there is no old store, or when `saveDir`
// already has one (the old folder is then left alone and said so). False when the old store could
// not be moved (another game holds it, the disk refused): this run should use the old folder.
using PathLog = std::function<void(std::string_view)>;
bool MigrateDoubledSaveDir(const std::string& saveDir, const PathLog& log);

}  // namespace game
