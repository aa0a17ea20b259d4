#pragma once
#include "core/Math.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {

// Orthographic camera looking at the game plane. The main camera is the active object tagged
// "MainCamera". orthographicSize is half the visible height in world units; the visible width
// follows the screen's aspect ratio.
class Camera : public Component {
public:
    float orthographicSize = 10.0f;
    Rgba background{0, 12.0f / 255, 26.0f / 255, 1};

    static Camera* Main(World& world);

    // Screen pixels (origin top-left, y down) <-> world units on the plane z = 0.
    Vec3 ScreenToWorld(Vec2 px) const;
    Vec2 WorldToScreen(Vec3 world) const;
    // World units per screen pixel.
    float UnitsPerPixel() const;
    Vec2 ViewSize() const;  // visible width and height in world units

    static void Describe(ClassBuilder<Camera>& b);
};

}  // namespace hd
