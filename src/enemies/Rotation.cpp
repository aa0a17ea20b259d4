/*
 * Spins its object by speedRotation scaled with the frame time, so the rate does not depend on
 * frame rate.
 */
#include "enemies/Rotation.h"

#include "engine/scene/World.h"

namespace game {

void Rotation::Describe(hd::ClassBuilder<Rotation>& b) {
    b.Field("speedRotation", &Rotation::speedRotation);
}

void Rotation::OnFrame() {
    Tf().Rotate(speedRotation * Time().delta);
}

}  // namespace game
