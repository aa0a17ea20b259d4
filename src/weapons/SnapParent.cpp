#include "weapons/SnapParent.h"

namespace game {

void SnapParent::Describe(hd::ClassBuilder<SnapParent>& b) {
    b.Field("speedSnap", &SnapParent::speedSnap);
}

void SnapParent::OnStart() {}
void SnapParent::OnFrame() {}

}  // namespace game
