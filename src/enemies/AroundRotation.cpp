#include "enemies/AroundRotation.h"

namespace game {

void AroundRotation::Describe(hd::ClassBuilder<AroundRotation>& b) {
    b.Field("speedROtation", &AroundRotation::speedROtation);
}

void AroundRotation::OnStart() {}
void AroundRotation::OnFrame() {}

}  // namespace game
