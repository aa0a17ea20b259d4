#include "enemies/Rotation.h"

namespace game {

void Rotation::Describe(hd::ClassBuilder<Rotation>& b) {
    b.Field("speedRotation", &Rotation::speedRotation);
}

void Rotation::OnFrame() {}

}  // namespace game
