#include "presentation/CameraObjects.h"

namespace game {

void CameraObjects::Describe(hd::ClassBuilder<CameraObjects>& b) {
    b.Field("paralaxSpeed", &CameraObjects::paralaxSpeed);
}

void CameraObjects::OnCreate() {}
void CameraObjects::OnFrame() {}

}  // namespace game
