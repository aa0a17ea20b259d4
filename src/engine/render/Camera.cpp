/*
 * Converts between screen pixels, with y pointing down, and world units, with y pointing up, for
 * an orthographic camera centred on its owner's position.
 */
#include "engine/render/Camera.h"

#include "core/Names.h"
#include "engine/scene/World.h"

namespace hd {

void Camera::Describe(ClassBuilder<Camera>& b) {
    b.Field("orthographicSize", &Camera::orthographicSize).Field("background", &Camera::background);
}

Camera* Camera::Main(World& world) {
    GameObject* go = world.FindWithTag(tags::kMainCamera);
    return go ? go->GetComponent<Camera>() : nullptr;
}

// orthographicSize is half the visible height: size 5 on a screen 1000 pixels high gives 0.01. A
// screen without height gives 0.
float Camera::UnitsPerPixel() const {
    Vec2 s = GetWorld().ScreenSize();
    return s.y > 0 ? 2.0f * orthographicSize / s.y : 0.0f;
}

Vec2 Camera::ViewSize() const {
    Vec2 s = GetWorld().ScreenSize();
    float h = 2.0f * orthographicSize;
    return {s.y > 0 ? h * s.x / s.y : h, h};
}

Vec3 Camera::ScreenToWorld(Vec2 px) const {
    Vec2 s = GetWorld().ScreenSize();
    float upp = UnitsPerPixel();
    Vec3 c = Owner().transform.Position();
    return {c.x + (px.x - s.x * 0.5f) * upp, c.y - (px.y - s.y * 0.5f) * upp, 0};
}

Vec2 Camera::WorldToScreen(Vec3 w) const {
    Vec2 s = GetWorld().ScreenSize();
    float upp = UnitsPerPixel();
    // Avoids dividing by a zero scale.
    if (upp <= 0) return {};
    Vec3 c = Owner().transform.Position();
    return {s.x * 0.5f + (w.x - c.x) / upp, s.y * 0.5f - (w.y - c.y) / upp};
}

}  // namespace hd
