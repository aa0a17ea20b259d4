#include "app/HudTaps.h"

#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"

namespace game {

namespace {

std::optional<hd::Vec2> OnScreen(hd::World& world, hd::Vec2 p) {
    const hd::Vec2 screen = world.ScreenSize();
    if (p.x < 0 || p.y < 0 || p.x > screen.x || p.y > screen.y) return std::nullopt;
    return p;
}

// The centre of an interface element, or of a world object as the main camera shows it.
std::optional<hd::Vec2> CentreOf(hd::World& world, hd::GameObject& o) {
    if (auto* rect = o.GetComponent<hd::RectTransform>()) return OnScreen(world, rect->ScreenRect().Center());
    hd::Camera* cam = hd::Camera::Main(world);
    if (!cam) return std::nullopt;
    // A world button is tapped where its collider is, which may sit off the object's own origin.
    hd::Vec3 at = o.transform.Position();
    if (auto* col = o.GetComponent<hd::Collider>())
        at = o.transform.TransformPoint({col->Offset().x, col->Offset().y, 0});
    return OnScreen(world, cam->WorldToScreen(at));
}

}  // namespace

std::optional<hd::Vec2> HudTapPoint(hd::World& world, hd::PadPointer::Button which) {
    if (which == hd::PadPointer::Button::Ability) {
        hd::GameObject* b = world.Find("Activate");
        return b ? CentreOf(world, *b) : std::nullopt;
    }
    for (const auto& up : world.Objects()) {
        hd::GameObject& o = *up;
        if (!o.InScene() || !o.ActiveInHierarchy() || o.IsMarked()) continue;
        for (const auto& c : o.Components())
            if (c->Class().name == "EnhButton" && c->IsActiveAndEnabled()) return CentreOf(world, o);
    }
    return std::nullopt;
}

}  // namespace game
