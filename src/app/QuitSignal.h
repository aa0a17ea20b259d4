#pragma once
#include <atomic>

namespace game {

// SIGINT, SIGTERM and SIGHUP ask the game to quit, with its final save; a second one while that
// hangs ends the process as the signal would have. SIGPIPE is ignored: a closed pipe on stderr
// fails that write, it does not end the game.
class QuitSignal {
public:
    static void Install();
    static std::atomic<bool>& Requested();
};

}  // namespace game
