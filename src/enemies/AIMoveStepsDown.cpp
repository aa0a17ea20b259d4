#include "enemies/AIMoveStepsDown.h"

namespace game {

void AIMoveStepsDown::Describe(hd::ClassBuilder<AIMoveStepsDown>& b) {
    b.Field("typeMove", &AIMoveStepsDown::typeMove)
        .Field("immuneTimeStop", &AIMoveStepsDown::immuneTimeStop)
        .Field("targetTag", &AIMoveStepsDown::targetTag)
        .Field("speed", &AIMoveStepsDown::speed)
        .Field("pauseDuration", &AIMoveStepsDown::pauseDuration)
        .Field("rotateDirection", &AIMoveStepsDown::rotateDirection)
        .Field("rotateToPlayer", &AIMoveStepsDown::rotateToPlayer)
        .Field("rotationSpeed", &AIMoveStepsDown::rotationSpeed)
        .Field("stepPosY", &AIMoveStepsDown::stepPosY)
        .Field("stepCoordX", &AIMoveStepsDown::stepCoordX)
        .Field("borderUp", &AIMoveStepsDown::borderUp)
        .Field("borderDown", &AIMoveStepsDown::borderDown)
        .Field("minDistanceToPlayer", &AIMoveStepsDown::minDistanceToPlayer)
        .Field("maxDistanceToPlayer", &AIMoveStepsDown::maxDistanceToPlayer)
        .Field("pointOne", &AIMoveStepsDown::pointOne)
        .Field("immuniteSlowing", &AIMoveStepsDown::immuniteSlowing)
        .Field("slowingPS", &AIMoveStepsDown::slowingPS);
}

void AIMoveStepsDown::OnStart() {}
void AIMoveStepsDown::OnFrame() {}
void AIMoveStepsDown::Cryonize(float time, float reductionSpeed) {}
void AIMoveStepsDown::FindPlayer() {}
void AIMoveStepsDown::AddPointDownVertical() {}
void AIMoveStepsDown::AddPointDownHorizontal() {}
void AIMoveStepsDown::AddPointRandom() {}
void AIMoveStepsDown::AddPointHorizontal() {}

}  // namespace game
