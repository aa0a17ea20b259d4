#pragma once
#include <string>

#include "app/RunSettings.h"
#include "replay/ReplayLibrary.h"

namespace game {

// Plays one kept run back in the window, from its session's start (stepped unseen up to the
// level) to the level's end, under the replay controls. Never touches the saved state. Returns
// the id of the text to tell the player afterwards: empty when it played to the end or they
// left, else why it stopped (unreadable, other content, a state that no longer matches).
// The controls speak `language` ("Language" of the saved state). A failure of its own (bad
// content, no memory) is logged and told as "replay.unreadable".
std::string WatchKeptRun(const KeptRun& run, const std::string& contentDir, const RunSettings& base,
                         const std::string& logFile, const std::string& language = "en") noexcept;

}  // namespace game
