/*
 * Runs one function at a time on a std::thread kept behind Impl. The thread stays joinable after
 * its work has returned, so Running stays true and Start refuses until Join has been called. The
 * destructor joins too, and so blocks until the work ends.
 */
#include "engine/platform/BackgroundThread.h"

#ifdef __EMSCRIPTEN__
#define HD_HAVE_THREADS 0
#else
#define HD_HAVE_THREADS 1
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <thread>
#endif

namespace hd {

namespace {
#if HD_HAVE_THREADS
// Below every other thread of the game: the worker only uses time nobody else wants.
void LowerThisThreadsPriority() {
#ifdef __linux__
    sched_param none{};
    // SCHED_IDLE takes only priority 0, which none{} gives. If it is refused, nice 19 is the
    // fallback; on Linux a 'who' of 0 means the calling thread alone.
    if (pthread_setschedparam(pthread_self(), SCHED_IDLE, &none) != 0) setpriority(PRIO_PROCESS, 0, 19);
#endif
}
#endif
}  // namespace

struct BackgroundThread::Impl {
#if HD_HAVE_THREADS
    std::thread thread;
#endif
};

BackgroundThread::BackgroundThread() : impl_(std::make_unique<Impl>()) {}
BackgroundThread::~BackgroundThread() {
    Join();
}

bool BackgroundThread::Available() {
    return HD_HAVE_THREADS != 0;
}

bool BackgroundThread::Start(std::function<void()> work, bool lowPriority) {
#if HD_HAVE_THREADS
    if (impl_->thread.joinable()) return false;
    impl_->thread = std::thread([work = std::move(work), lowPriority] {
        if (lowPriority) LowerThisThreadsPriority();
        work();
    });
    return true;
#else
    (void)work;
    (void)lowPriority;
    return false;
#endif
}

void BackgroundThread::Join() {
#if HD_HAVE_THREADS
    if (impl_->thread.joinable()) impl_->thread.join();
#endif
}

bool BackgroundThread::Running() const {
#if HD_HAVE_THREADS
    return impl_->thread.joinable();
#else
    return false;
#endif
}

}  // namespace hd
