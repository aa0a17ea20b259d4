#pragma once

namespace game {
// The helixdrift program: command line, start-up, the run loop and shutdown. Returns the exit
// status: 0 done, 1 runtime failure, 2 bad arguments, 3 bad data.
int RunApp(int argc, char** argv);
}  // namespace game
