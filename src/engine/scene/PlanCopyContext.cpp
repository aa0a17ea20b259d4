/*
 * Finds a handle's key by binary search in the plan's sorted handleSlots and returns the copy's
 * handle at that slot, else the handle itself.
 */
#include "engine/scene/PlanCopyContext.h"

#include <algorithm>

namespace hd {

Handle PlanCopyContext::Remap(const Handle& h) const {
    if (h.IsNull()) return h;
    const uint64_t key = SpawnPlan::KeyOf(h);
    const auto& v = plan_.handleSlots;
    auto it =
        std::lower_bound(v.begin(), v.end(), key,
                         [](const std::pair<uint64_t, uint32_t>& e, uint64_t k) { return e.first < k; });
    return it != v.end() && it->first == key ? copies_[it->second] : h;
}

}  // namespace hd
