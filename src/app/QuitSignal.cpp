/*
 * Turns termination signals into one atomic flag that the game can poll, so that the handler
 * itself does no cleanup.
 */
#include "app/QuitSignal.h"

#include <csignal>
#include <initializer_list>

namespace game {

namespace {
std::atomic<bool> g_requested{false};

extern "C" void OnQuitSignal(int sig) {
    // exchange returns the old value: false on the first signal, true on a second, which then gets
    // the default action.
    if (g_requested.exchange(true)) {
        std::signal(sig, SIG_DFL);
        std::raise(sig);
    }
}
}  // namespace

void QuitSignal::Install() {
    std::signal(SIGPIPE, SIG_IGN);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, OnQuitSignal);
}

std::atomic<bool>& QuitSignal::Requested() {
    return g_requested;
}

}  // namespace game
