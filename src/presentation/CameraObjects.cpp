#include "presentation/CameraObjects.h"

#include "engine/render/Camera.h"
#include "engine/scene/World.h"

namespace game {

void CameraObjects::Describe(hd::ClassBuilder<CameraObjects>& b) {
    b.Field("paralaxSpeed", &CameraObjects::paralaxSpeed);
}

void CameraObjects::OnCreate() {
    hd::Camera* cam = hd::Camera::Main(GetWorld());
    if (!cam) return;
    cameraTransform = &cam->Owner();
    hd::Vec3 c = cam->Owner().transform.Position();
    lastCameraX = c.x;
    lastCameraY = c.y;
}

void CameraObjects::OnFrame() {
    hd::GameObject* cam = cameraTransform.Get();
    if (!cam) return;
    hd::Vec3 c = cam->transform.Position();
    // The share is an editor range of -1..1; values set outside it are held to it.
    float share = hd::Clamp(paralaxSpeed, -1, 1);
    Tf().Translate({(c.x - lastCameraX) * share, (c.y - lastCameraY) * share, 0});
    lastCameraX = c.x;
    lastCameraY = c.y;
}

}  // namespace game
