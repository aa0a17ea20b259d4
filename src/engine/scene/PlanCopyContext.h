#pragma once
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/SpawnPlan.h"

namespace hd {

// A spawn's references: those into the source tree go to the same place in the copy; others
// stay as they are.
class PlanCopyContext : public CopyContext {
public:
    PlanCopyContext(const SpawnPlan& plan, const std::vector<Handle>& copies)
        : plan_(plan), copies_(copies) {}
    Handle Remap(const Handle& h) const override;

private:
    const SpawnPlan& plan_;
    const std::vector<Handle>& copies_;
};

}  // namespace hd
