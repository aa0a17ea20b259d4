/*
 * Keeps one collider's shape in world space for overlap, point and ray tests. Adopt copies what a
 * refresh needs, Refresh turns it into a circle or polygon with bounds, and Contains and CastAt
 * read that result, so they need a Refresh that returned true. The sine and cosine are redone only
 * when the angle changes, and a polygon's local vertices only when its shape, offset or scale
 * does. Clear empties the slot but keeps the polygon's memory.
 */
#include "engine/physics/ColliderProxy.h"

#include <cstring>

#include "engine/scene/GameObject.h"

namespace hd {

namespace {

inline bool Finite(const b2AABB& b) {
    return std::isfinite(b.lowerBound.x) && std::isfinite(b.lowerBound.y) && std::isfinite(b.upperBound.x) &&
           std::isfinite(b.upperBound.y);
}

// Convex polygon from points in either winding; false when it is degenerate.
bool BuildPolygon(b2PolygonShape& shape, b2Vec2* v, int n) {
    float area2 = 0;
    for (int i = 0; i < n; ++i) area2 += b2Cross(v[i], v[(i + 1) % n]);
    // Negated so that a NaN area is refused too.
    if (!(std::fabs(area2) > 1e-12f)) return false;
    // Negative means clockwise, as after a mirroring scale; the normals below point outward only
    // for counter-clockwise points.
    if (area2 < 0) std::reverse(v, v + n);
    b2Vec2 centroid(0, 0);
    float area = 0;
    for (int i = 0; i < n; ++i) {
        b2Vec2 e = v[(i + 1) % n] - v[i];
        float len = e.Length();
        if (!(len > 1e-9f)) return false;
        shape.m_vertices[i] = v[i];
        // The edge turned a quarter clockwise: a bottom edge (2, 0) gives (0, -1), pointing out.
        shape.m_normals[i] = b2Vec2(e.y / len, -e.x / len);
        // Triangle fan from v[0].
        if (i > 0 && i + 1 < n) {
            float a = 0.5f * b2Cross(v[i] - v[0], v[i + 1] - v[0]);
            area += a;
            centroid += (a / 3.0f) * (v[0] + v[i] + v[i + 1]);
        }
    }
    shape.m_count = n;
    shape.m_centroid = area > 0 ? (1.0f / area) * centroid : v[0];
    shape.m_radius = 0;  // triggers overlap exactly, without Box2D's contact skin
    return true;
}

}  // namespace

void ColliderProxy::Adopt(Collider& c) {
    collider = &c;
    owner = &c.Owner();
    tf = &owner->transform;
    layer = c.Owner().Layer();
    // With heard at 0, Listen can't take its early return, since the object has at least this
    // collider as a component.
    hearing = 0;
    heard = 0;
    quiet = true;
    ShapeChanged();
    Listen();
}

void ColliderProxy::Listen() {
    const auto& comps = owner->Components();
    if (comps.size() == heard) return;
    const size_t n = std::min<size_t>(comps.size(), 64);
    uint64_t bits = 0;
    for (size_t i = 0; i < n; ++i)
        if (comps[i]->Class().handlesTriggers) bits |= uint64_t{1} << i;
    hearing = bits;
    heard = static_cast<uint32_t>(comps.size());
    // The mask covers 64 components. On an object with more, a listener may lie beyond it, so
    // quiet stays false even when no bit is set.
    quiet = hearing == 0 && heard <= 64;
}

namespace {

// The polygon half of a refresh, out of line: circles, the common case, then need no room for
// what polygons work with.
[[gnu::noinline]] bool RefreshPolygon(ColliderProxy& p, Vec2 pos, Vec2 scale, float rot) {
    const Collider& c = *p.collider;
    ColliderProxy::PolyCache& pc = *p.poly;
    const Collider::Kind shapeKind = p.shape;
    const Vec2 offset = p.offset;
    const Vec2 box = c.Box();
    // poly must already exist here. A failed build is cached as well, so a bad polygon isn't
    // checked again until one of these values changes.
    bool same = pc.kind == shapeKind && pc.scale == scale && pc.offset == offset &&
                (shapeKind == Collider::Kind::Box ? pc.box == box : pc.points == c.Polygon());
    if (!same) {
        pc.kind = shapeKind;
        pc.scale = scale;
        pc.offset = offset;
        pc.box = box;
        if (shapeKind == Collider::Kind::Polygon) pc.points = c.Polygon();
        pc.valid = false;
        b2Vec2 v[Collider::kMaxPolygonPoints];
        int n = 0;
        if (shapeKind == Collider::Kind::Box) {
            float hx = box.x * 0.5f, hy = box.y * 0.5f;
            const Vec2 corners[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
            // The offset is added before scaling: box [1, 2] with offset [0, 0.5] at scale 2 puts
            // the corner (-0.5, -1) at (-1, -1).
            for (Vec2 k : corners) v[n++] = b2Vec2((k.x + offset.x) * scale.x, (k.y + offset.y) * scale.y);
        } else if (Collider::IsValidPolygon(c.Polygon())) {
            for (Vec2 k : c.Polygon())
                v[n++] = b2Vec2((k.x + offset.x) * scale.x, (k.y + offset.y) * scale.y);
        }
        bool scaled = std::fabs(scale.x) >= 1e-6f && std::fabs(scale.y) >= 1e-6f && std::isfinite(scale.x) &&
                      std::isfinite(scale.y);
        pc.valid = n >= 3 && scaled && BuildPolygon(pc.shape, v, n);
    }
    if (!pc.valid) return false;
    p.xf.p.Set(pos.x, pos.y);
    if (rot != p.rotation) {
        p.rotation = rot;
        p.q.Set(rot * kDeg2Rad);
    }
    // Copied even when the angle is unchanged, because a circle refresh updates q without touching
    // xf.
    p.xf.q = p.q;
    const b2PolygonShape& s = pc.shape;
    b2Vec2 lo = b2Mul(p.xf, s.m_vertices[0]), hi = lo;
    for (int i = 1; i < s.m_count; ++i) {
        b2Vec2 w = b2Mul(p.xf, s.m_vertices[i]);
        lo = b2Min(lo, w);
        hi = b2Max(hi, w);
    }
    p.aabb.lowerBound = lo;
    p.aabb.upperBound = hi;
    if (!Finite(p.aabb)) return false;
    p.kind = ProxyShape::Polygon;
    return true;
}

}  // namespace

bool ColliderProxy::Refresh() {
    const Transform& t = *tf;
    Vec2 pos, scale;
    float rot;
    // Without a parent the local values are the world values, which saves working them out through
    // the hierarchy.
    if (!t.Parent()) {
        pos = t.LocalPosition().XY();
        rot = t.LocalRotation();
        scale = t.LocalScale().XY();
    } else {
        pos = t.Position().XY();
        rot = t.Rotation();
        scale = t.LossyScale().XY();
    }
    auto turned = [&]() -> const b2Rot& {
        if (rot != rotation) {
            rotation = rot;
            q.Set(rot * kDeg2Rad);
        }
        return q;
    };
    // Set first, so each early return below leaves the proxy without a testable shape.
    kind = ProxyShape::None;
    const Collider::Kind shapeKind = shape;
    if (shapeKind == Collider::Kind::None) return false;
    if (shapeKind != Collider::Kind::Circle) return RefreshPolygon(*this, pos, scale, rot);
    // A circle stays a circle under uneven scale by taking the larger axis: radius 0.45 at scale
    // (2, -3) becomes 1.35.
    float rad = radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
    float x = pos.x, y = pos.y;
    // A centred circle looks the same at any angle, so it skips the rotation. Offset (0, 0.5) at
    // scale 2 turned 90 degrees moves the centre by (-1, 0).
    if (offset.x != 0 || offset.y != 0) {
        const b2Rot& k = turned();
        float lx = offset.x * scale.x, ly = offset.y * scale.y;
        x += k.c * lx - k.s * ly;
        y += k.s * lx + k.c * ly;
    }
    // Whole stores: the step reads the centre and the box back at once right after, and a load
    // that spans several smaller stores waits for them to reach the cache.
    using F4 = float __attribute__((vector_size(16)));
    const float centre[2] = {x, y};
    const F4 box = F4{x, y, x, y} + F4{-rad, -rad, rad, rad};  // x - rad is x + -rad, exactly
    std::memcpy(&cx, centre, sizeof centre);
    r = rad;
    std::memcpy(static_cast<void*>(&aabb), &box, sizeof box);
    // Finite, all four: v - v is 0 for a finite v and NaN for an infinite one or NaN.
    using I4 = int32_t __attribute__((vector_size(16)));
    const I4 finite = (box - box) == F4{};
    uint64_t lanes[2];
    std::memcpy(lanes, &finite, sizeof lanes);
    // A finite lane compares as all ones, so both halves must be all ones. The negated test
    // refuses a NaN radius as well as a zero one.
    if (!(rad > 0) || (lanes[0] & lanes[1]) != ~uint64_t{0}) return false;
    kind = ProxyShape::Circle;
    return true;
}

bool ColliderProxy::Contains(b2Vec2 p) const {
    if (p.x < aabb.lowerBound.x || p.x > aabb.upperBound.x || p.y < aabb.lowerBound.y ||
        p.y > aabb.upperBound.y)
        return false;
    if (kind == ProxyShape::Circle) {
        float dx = p.x - cx, dy = p.y - cy;
        return dx * dx + dy * dy <= r * r;
    }
    // TestPoint counts the boundary as outside; a tap on the edge is on the shape.
    const b2PolygonShape& sh = poly->shape;
    // Moving the point into the polygon's frame lets the cached normals and vertices be used
    // unrotated.
    b2Vec2 local = b2MulT(xf, p);
    for (int i = 0; i < sh.m_count; ++i)
        if (!(b2Dot(sh.m_normals[i], local - sh.m_vertices[i]) <= 0)) return false;  // NaN: outside
    return true;
}

bool ColliderProxy::CastAt(const b2RayCastInput& in, const b2AABB& ray, b2RayCastOutput* out) const {
    if (!b2TestOverlap(ray, aabb)) return false;
    if (kind == ProxyShape::Circle) {
        b2CircleShape c;
        c.m_p.Set(cx, cy);
        c.m_radius = r;
        // The centre is already in world space, so the transform must add nothing.
        b2Transform id;
        id.SetIdentity();
        return c.RayCast(out, in, id, 0);
    }
    return poly->shape.RayCast(out, in, xf, 0);
}

void ColliderProxy::Clear() {
    state = ProxyState::Free;
    collider = nullptr;
    owner = nullptr;
    tf = nullptr;
    handle = Handle{};
    // NaN equals no angle, so the next collider's first rotation is worked out anew.
    rotation = std::numeric_limits<float>::quiet_NaN();
    // The kind None matches no box or polygon, which forces a rebuild for the slot's next user.
    if (poly) poly->kind = Collider::Kind::None;
}

}  // namespace hd
