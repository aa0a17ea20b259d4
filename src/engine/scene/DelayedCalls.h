#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Object.h"

namespace hd {

struct MethodDesc;

// Calls and destroys waiting for a game time, taken out by due time and then in the order they
// were made. Calls of one delay come due in the order they are made (game time never goes back),
// so each of the first few delays keeps a lane, a queue in order, and only the rest share a heap.
class DelayedCalls {
public:
    static constexpr uint32_t kNoName = ~0u;
    // Small, so the heap moves little: the name of a missing method waits apart.
    struct Call {
        double due = 0;
        uint64_t seq = 0;
        Handle target;                       // component, or object to destroy
        const MethodDesc* method = nullptr;  // looked up when scheduled
        uint32_t missing = kNoName;          // the method the class lacks (logged when due)
        bool isDestroy = false;
    };

    // `method` null: the class has no method `name`.
    void ScheduleCall(double now, float delay, Handle target, const MethodDesc* method,
                      std::string_view name);
    void ScheduleDestroy(double now, float delay, Handle target);
    // Appends every call due at `now` to `out`, in order; calls scheduled meanwhile wait.
    void TakeDue(double now, std::vector<Call>& out);
    // The missing method's name of a taken call; its place is free for the next.
    std::string TakeMissingName(const Call& c);
    size_t Count() const { return count_; }
    // Room for `perLane` calls in each lane and as many in the heap, so play does not grow them.
    void Reserve(size_t perLane);

private:
    struct Lane {
        float delay = 0;
        std::vector<Call> ring;  // in due order from head
        size_t head = 0, count = 0;
    };
    static constexpr size_t kLanes = 8;
    void Push(Call c, float delay);

    std::vector<Call> heap_;  // earliest due on top
    std::vector<Lane> lanes_;
    size_t count_ = 0;  // heap and lanes
    uint64_t seq_ = 0;
    std::vector<std::string> names_;
    std::vector<uint32_t> freeNames_;
};

}  // namespace hd
