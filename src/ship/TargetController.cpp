#include "ship/TargetController.h"

namespace game {

void TargetController::Describe(hd::ClassBuilder<TargetController>& b) {
    b.Field("BorderUp", &TargetController::BorderUp)
        .Field("BorderDown", &TargetController::BorderDown)
        .Field("BorderLeft", &TargetController::BorderLeft)
        .Field("BorderRight", &TargetController::BorderRight)
        .Field("typeControlCommon", &TargetController::typeControlCommon)
        .Field("moving", &TargetController::moving)
        .Field("moveMulti", &TargetController::moveMulti);
}

void TargetController::OnStart() {}
void TargetController::OnPhysics() {}
void TargetController::OnFrame() {}
void TargetController::OnDragBegin(const hd::PointerEvent& e) {}
void TargetController::OnDrag(const hd::PointerEvent& e) {}
void TargetController::OnDragEnd(const hd::PointerEvent& e) {}

}  // namespace game
