/*
 * Registers PointerBlocker with an empty description, as it has no fields.
 */
#include "engine/ui/PointerBlocker.h"

namespace hd {

void PointerBlocker::Describe(ClassBuilder<PointerBlocker>&) {}

}  // namespace hd
