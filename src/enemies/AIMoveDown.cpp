#include "enemies/AIMoveDown.h"

namespace game {

void AIMoveDown::Describe(hd::ClassBuilder<AIMoveDown>& b) {
    b.Field("minSpeed", &AIMoveDown::minSpeed)
        .Field("maxSpeed", &AIMoveDown::maxSpeed)
        .Field("randomDirection", &AIMoveDown::randomDirection)
        .Field("randomStartRotate", &AIMoveDown::randomStartRotate)
        .Field("endlessRotate", &AIMoveDown::endlessRotate)
        .Field("speedRotate", &AIMoveDown::speedRotate)
        .Field("turnToDirection", &AIMoveDown::turnToDirection);
}

void AIMoveDown::OnCreate() {}
void AIMoveDown::OnStart() {}
void AIMoveDown::OnFrame() {}

}  // namespace game
