#include "weapons/bulletScript.h"

namespace game {

void bulletScript::Describe(hd::ClassBuilder<bulletScript>& b) {
    b.Field("speed", &bulletScript::speed)
        .Field("lifetime", &bulletScript::lifetime)
        .Field("homing", &bulletScript::homing)
        .Field("targetTag", &bulletScript::targetTag)
        .Field("speedRotation", &bulletScript::speedRotation);
}

void bulletScript::OnStart() {}
void bulletScript::OnFrame() {}
void bulletScript::OnPhysics() {}

}  // namespace game
