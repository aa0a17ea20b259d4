#include "presentation/CameraController.h"

namespace game {

void CameraController::Describe(hd::ClassBuilder<CameraController>& b) {
    b.Field("dumping", &CameraController::dumping)
        .Field("leftLimit", &CameraController::leftLimit)
        .Field("rightLimit", &CameraController::rightLimit)
        .Field("bottomLimit", &CameraController::bottomLimit)
        .Field("upperLimit", &CameraController::upperLimit);
}

void CameraController::OnFrame() {}
void CameraController::FindPlayer() {}

}  // namespace game
