#pragma once
#include <functional>
#include <memory>

namespace hd {

// A thread for work nobody waits on, where the platform has threads. Where it has none (the
// browser build, which must run from any static file host, so without shared memory) Start
// refuses and the work is done on demand by whoever needs its results.
class BackgroundThread {
public:
    BackgroundThread();
    ~BackgroundThread();  // joins
    BackgroundThread(const BackgroundThread&) = delete;
    BackgroundThread& operator=(const BackgroundThread&) = delete;

    static bool Available();
    // False when the platform has no threads or one is running already: 'work' was not started.
    bool Start(std::function<void()> work, bool lowPriority = false);
    void Join();
    bool Running() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace hd
