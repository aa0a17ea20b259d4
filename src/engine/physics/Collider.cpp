/*
 * Checks collider data at load and tells the physics world when a collider is enabled, disabled or
 * reshaped. Describe ties the data fields to Check, which wants exactly one usable shape. The
 * setters check nothing: they store the value and call ShapeChanged, which acts only while the
 * collider holds a slot. A polygon set from code is tested by the same IsValidPolygon when its
 * proxy is refreshed.
 */
#include "engine/physics/Collider.h"

#include <cmath>
#include <utility>

#include "core/Trig.h"
#include "engine/data/LoadContext.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"

namespace hd {

void Collider::Describe(ClassBuilder<Collider>& b) {
    b.Field("circle", &Collider::circle)
        .Field("box", &Collider::box)
        .Field("polygon", &Collider::polygon)
        .Field("offset", &Collider::offset)
        .Check(&Collider::Check);
}

bool Collider::IsValidPolygon(const std::vector<Vec2>& points, std::string* why) {
    auto fail = [&](const char* text) {
        if (why) *why = text;
        return false;
    };
    const size_t n = points.size();
    if (n < 3) return fail("a polygon needs at least 3 points");
    if (n > static_cast<size_t>(kMaxPolygonPoints)) return fail("a polygon has at most 8 points");
    for (Vec2 p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return fail("polygon points must be finite numbers");
    // area2 sums to twice the signed area and turning to the signed angle turned at the corners. A
    // unit square gives 2 and four quarter turns, 2 pi; a five-pointed star turns 144 degrees five
    // times, 4 pi, and is refused though all its turns go one way.
    float area2 = 0, turning = 0;
    bool left = false, right = false;
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = points[i], b = points[(i + 1) % n], c = points[(i + 2) % n];
        Vec2 e1 = b - a, e2 = c - b;
        if (e1.Length() < 1e-4f) return fail("polygon points must be distinct");
        float cross = e1.x * e2.y - e1.y * e2.x;
        float dot = e1.x * e2.x + e1.y * e2.y;
        // Collinear neighbours are harmless; only turns both ways make the polygon concave.
        float tol = 1e-6f * e1.Length() * e2.Length();
        // cross over the two lengths is the sine of the turn, so the tolerance doesn't depend on
        // the polygon's size.
        left |= cross > tol;
        right |= cross < -tol;
        turning += hd::Atan2(cross, dot);
        area2 += a.x * b.y - a.y * b.x;
    }
    if (left && right) return fail("a polygon must be convex");
    if (std::fabs(area2) < 1e-6f) return fail("a polygon must enclose an area");
    // All turns one way but winding twice round: a star, not a convex polygon.
    if (std::fabs(std::fabs(turning) - 2 * kPi) > 1e-2f) return fail("a polygon must be convex");
    return true;
}

void Collider::Check(const Collider& c, LoadContext& ctx) {
    std::string given;
    int count = 0;
    auto note = [&](bool present, const char* name) {
        if (!present) return;
        given += count++ ? " and " : "";
        given += name;
    };
    // Presence is "not zero", so a negative or NaN radius counts as given and gets the radius
    // message below instead of "needs a shape".
    note(c.circle != 0, "circle");
    note(c.box != Vec2{0, 0}, "box");
    note(!c.polygon.empty(), "polygon");
    if (count == 0)
        ctx.Fail(
            "a collider needs a shape: \"circle\": radius, \"box\": [width, height] or "
            "\"polygon\": [[x, y], ...]");
    if (count > 1) ctx.Fail("a collider has exactly one shape, got " + given);
    if (c.circle != 0 && !(c.circle > 0 && std::isfinite(c.circle))) {
        LoadContext::Scope s(ctx, "circle");
        ctx.Fail("the radius must be a positive number");
    }
    if (c.box != Vec2{0, 0} &&
        !(c.box.x > 0 && c.box.y > 0 && std::isfinite(c.box.x) && std::isfinite(c.box.y))) {
        LoadContext::Scope s(ctx, "box");
        ctx.Fail("width and height must be positive numbers");
    }
    std::string why;
    if (!c.polygon.empty() && !IsValidPolygon(c.polygon, &why)) {
        LoadContext::Scope s(ctx, "polygon");
        ctx.Fail(why);
    }
    if (!std::isfinite(c.offset.x) || !std::isfinite(c.offset.y)) {
        LoadContext::Scope s(ctx, "offset");
        ctx.Fail("the offset must be finite");
    }
}

void Collider::SetCircle(float radius) {
    circle = radius;
    ShapeChanged();
}
// The other shapes stay set: on a collider with a circle, the box takes effect only after
// SetCircle(0), since ShapeKind prefers the circle.
void Collider::SetBox(Vec2 size) {
    box = size;
    ShapeChanged();
}
void Collider::SetPolygon(std::vector<Vec2> points) {
    polygon = std::move(points);
    ShapeChanged();
}
void Collider::SetOffset(Vec2 centre) {
    offset = centre;
    ShapeChanged();
}
void Collider::ShapeChanged() {
    // Without a slot there is no copy to update; registration reads the shape afresh.
    if (proxy_ >= 0 && HasWorld()) GetWorld().Physics().ShapeChanged(*this);
}

void Collider::OnEnable() {
    GetWorld().Physics().Register(*this);
}

void Collider::OnDisable() {
    GetWorld().Physics().Unregister(*this);
}

Collider::~Collider() {
    // Normally gone already (destroy flush); this covers a collider freed any other way.
    if (proxy_ >= 0 && HasWorld()) GetWorld().Physics().Unregister(*this, true);
}

}  // namespace hd
