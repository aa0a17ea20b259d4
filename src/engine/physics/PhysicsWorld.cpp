#include "engine/physics/PhysicsWorld.h"

namespace hd {
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::Step() {}
void PhysicsWorld::ForgetObject(GameObject&) {}
bool PhysicsWorld::TapAt(Vec2) { return false; }
}  // namespace hd
