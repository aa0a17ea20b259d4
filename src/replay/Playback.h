#pragma once
#include <optional>
#include <string>

#include "replay/ReplayLibrary.h"

namespace game {

// Between the menu and the program: the run a player asked to watch, and what to tell them
// when they are back (a replay that no longer matches). The program takes both.
struct Playback {
    static inline std::optional<KeptRun> request;
    static inline bool returned = false;  // back from watching: the list opens again
    static inline std::string notice;     // text id ("replay.desync"), empty: nothing to say
};

}  // namespace game
