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
    // The recording of the running game (a file name in the library), whose finished levels are
    // listed before it closes; empty when nothing records.
    static inline std::string activeSession;
    static inline int menuPanel = -1;  // the menu panel the list was opened over, shown again on return
    // The row chosen (its file in the library and the level's first frame): the focus goes back to
    // it when the list comes up again.
    static inline std::string watchedSession;
    static inline long long watchedStart = -1;
};

}  // namespace game
