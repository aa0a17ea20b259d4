#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "app/QuitSignal.h"

namespace {

// In a child, since the handlers are the process's: the first signal only asks to quit (the game
// then saves), a second one ends the process even when quitting hangs; a closed pipe is no signal.
TEST(QuitSignal, FirstAsksToQuitSecondEndsTheProcess) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            game::QuitSignal::Install();
            std::raise(SIGPIPE);
            if (game::QuitSignal::Requested()) _exit(10);
            std::raise(sig);
            if (!game::QuitSignal::Requested()) _exit(11);
            std::raise(sig);
            _exit(12);  // still here: a hung quit could only be killed
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), sig);
    }
}

}  // namespace
