#include "enemies/DifficultMoving.h"

namespace game {

void DifficultMoving::Describe(hd::ClassBuilder<DifficultMoving>& b) {
    b.Field("typeMove", &DifficultMoving::typeMove)
        .Field("noLerp", &DifficultMoving::noLerp)
        .Field("mainTransform", &DifficultMoving::mainTransform)
        .Field("offset", &DifficultMoving::offset)
        .Field("offsetDistance", &DifficultMoving::offsetDistance)
        .Field("setSpeedRotation", &DifficultMoving::setSpeedRotation)
        .Field("timeRotate", &DifficultMoving::timeRotate)
        .Field("move", &DifficultMoving::move)
        .Field("rotate", &DifficultMoving::rotate);
}

void DifficultMoving::OnStart() {}
void DifficultMoving::OnFrame() {}
void DifficultMoving::AddRandomPoint() {}

}  // namespace game
