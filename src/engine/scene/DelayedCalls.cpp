/*
 * Holds delayed calls and destroys until game time reaches them, then hands them out by due time
 * and, for equal times, by sequence number. Both schedule functions stamp that number and go
 * through Push, which appends to the queue of that exact delay when order allows and otherwise
 * uses the heap. TakeDue merges the lanes' fronts with the heap's top. Names of missing methods
 * wait in a side table whose places TakeMissingName frees for reuse.
 */
#include "engine/scene/DelayedCalls.h"

#include <algorithm>

namespace hd {

namespace {
// Heap order: the earliest due time on top, then the earliest scheduled.
bool LaterFirst(const DelayedCalls::Call& a, const DelayedCalls::Call& b) {
    // The standard heap functions keep the greatest element on top, so a later call has to rank as
    // the lesser: of two calls due at 2.0 and 1.5, the one at 1.5 leads.
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
}
}  // namespace

void DelayedCalls::ScheduleCall(double now, float delay, Handle target, const MethodDesc* method,
                                std::string_view name) {
    // A negative delay counts as 0, so it cannot match the -1 of the lanes Reserve makes ahead.
    delay = std::max(0.0f, delay);
    Call c;
    c.due = now + delay;
    c.seq = ++seq_;
    c.target = target;
    c.method = method;
    if (!method) {
        if (!freeNames_.empty()) {
            c.missing = freeNames_.back();
            freeNames_.pop_back();
        } else {
            c.missing = static_cast<uint32_t>(names_.size());
            names_.emplace_back();
        }
        names_[c.missing] = std::string(name);
    }
    Push(c, delay);
}

void DelayedCalls::ScheduleDestroy(double now, float delay, Handle target) {
    delay = std::max(0.0f, delay);
    Call c;
    c.due = now + delay;
    c.seq = ++seq_;
    c.target = target;
    c.isDestroy = true;
    Push(c, delay);
}

std::string DelayedCalls::TakeMissingName(const Call& c) {
    // Take a name once per call: the call keeps its index, so a second take would free the same
    // place twice.
    if (c.missing == kNoName || c.missing >= names_.size()) return {};
    std::string name = std::move(names_[c.missing]);
    names_[c.missing].clear();
    freeNames_.push_back(c.missing);
    return name;
}

void DelayedCalls::TakeDue(double now, std::vector<Call>& out) {
    if (count_ == 0) return;
    // A small tolerance for rounding in the sums: a call due at 1.0000000005 is still taken at
    // 1.0.
    now += 1e-9;
    for (;;) {
        // The earliest of the heap's top and the lanes' fronts.
        const Call* best = heap_.empty() ? nullptr : &heap_.front();
        Lane* from = nullptr;
        for (Lane& l : lanes_) {
            if (l.count == 0) continue;
            const Call& f = l.ring[l.head];
            if (!best || LaterFirst(*best, f)) {
                best = &f;
                from = &l;
            }
        }
        if (!best || best->due > now) break;
        if (from) {
            out.push_back(from->ring[from->head]);
            from->head = (from->head + 1) % from->ring.size();
            --from->count;
        } else {
            std::pop_heap(heap_.begin(), heap_.end(), LaterFirst);
            out.push_back(heap_.back());
            heap_.pop_back();
        }
        --count_;
    }
}

void DelayedCalls::Reserve(size_t perLane) {
    heap_.reserve(perLane);
    names_.reserve(kLanes);
    freeNames_.reserve(kLanes);
    if (lanes_.capacity() < kLanes) lanes_.reserve(kLanes);
    // Lanes made ahead wait idle under a delay no call has (delays are never negative).
    while (lanes_.size() < kLanes) lanes_.emplace_back().delay = -1;
    for (Lane& l : lanes_) {
        if (l.ring.size() >= perLane) continue;
        std::vector<Call> grown(perLane);
        for (size_t i = 0; i < l.count; ++i) grown[i] = l.ring[(l.head + i) % l.ring.size()];
        l.ring.swap(grown);
        l.head = 0;
    }
}

void DelayedCalls::Push(Call c, float delay) {
    ++count_;
    if (lanes_.capacity() < kLanes) lanes_.reserve(kLanes);  // lanes stay put
    Lane* lane = nullptr;
    Lane* idle = nullptr;
    for (Lane& l : lanes_) {
        if (l.delay == delay) {
            lane = &l;
            break;
        }
        if (l.count == 0 && !idle) idle = &l;
    }
    if (!lane && lanes_.size() < kLanes) {
        lanes_.emplace_back();
        lane = &lanes_.back();
        lane->delay = delay;
    }
    if (!lane && idle) {
        lane = idle;
        lane->delay = delay;
        lane->head = 0;
    }
    // A lane must stay sorted. If its last call is due at 5.0 and the new one at 4.5, the new one
    // goes to the heap instead. Testing for an empty lane first also avoids a remainder by zero on
    // a ring without slots.
    if (lane && (lane->count == 0 ||
                 !LaterFirst(lane->ring[(lane->head + lane->count - 1) % lane->ring.size()], c))) {
        // A lane made by Push starts with no slots, so its first call comes through here too and
        // gets 16.
        if (lane->count == lane->ring.size()) {
            // Full: unrolled into a ring twice the size.
            std::vector<Call> grown(std::max<size_t>(16, lane->ring.size() * 2));
            for (size_t i = 0; i < lane->count; ++i)
                grown[i] = lane->ring[(lane->head + i) % lane->ring.size()];
            lane->ring.swap(grown);
            lane->head = 0;
        }
        lane->ring[(lane->head + lane->count) % lane->ring.size()] = c;
        ++lane->count;
        return;
    }
    heap_.push_back(c);
    std::push_heap(heap_.begin(), heap_.end(), LaterFirst);
}

}  // namespace hd
