#include "engine/physics/PhysicsWorld.h"

namespace hd {
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::Step() {}
void PhysicsWorld::ForgetObject(GameObject&) {}
}  // namespace hd
