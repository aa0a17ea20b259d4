/*
 * Draws a world's sprites, particles, lines and trails, then its interface, mostly as coloured
 * triangles through the shared batch_. Draw works out the view, collects the items, lets
 * PrepareAtlas place the sprites and paint new atlas slots, and only then clears the frame and
 * walks the items. A sprite with a slot goes out as textured quads, otherwise as geometry. Helpers
 * pass points through shared buffers such as pts_ and dirs_, which hold good only until the next
 * helper refills them. LoadContent comes before the first Draw, and DrawOverlay builds on the
 * state that Draw left.
 */
#include "engine/render/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/Trig.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/sdl/FontLookup.h"
#include "engine/render/sdl/Geometry2D.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace hd {

namespace {

constexpr SDL_Color kBars{0, 0, 0, 255};
constexpr float kPanelAlpha = 0.72f;

// Unit circles for particle dots, by detail.
template <int N>
struct CircleTable {
    Vec2 p[N];
    // Points run from angle 0 in equal steps of a full turn, without repeating the first; callers
    // close the circle with (i + 1) % n.
    CircleTable() {
        for (int i = 0; i < N; ++i) {
            float a = 2.0f * kPi * static_cast<float>(i) / N;
            p[i] = {std::cos(a), std::sin(a)};
        }
    }
};
const CircleTable<6> kCircle6;
const CircleTable<10> kCircle10;
const CircleTable<16> kCircle16;
const CircleTable<28> kCircle28;

// Added light is clipped at white once in the atlas but only after the tint on the screen: art
// whose pieces could add up past white somewhere would look different. Pieces overlap only
// where their boxes do, so the brightest pile is at most the brightest sum over one piece's
// box, grown by the reach of the soft edges.
float PeakAddedLight(const VectorShape& s, bool glow, float reach) {
    // The box starts inside out, so the first point sets both corners. A piece without points
    // stays that way, overlaps nothing and adds no light.
    struct Piece {
        Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        float light = 0;
        void Cover(const std::vector<Vec2>& pts) {
            for (Vec2 p : pts) {
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
            }
        }
    };
    // Additive blending scales a colour by its alpha, so the brightest channel times alpha is the
    // most a piece can add.
    auto peak = [](const Rgba& c) { return std::max({c.r, c.g, c.b}) * c.a; };
    std::vector<Piece> pieces;
    if (glow) {
        for (const VectorShape::GlowRing& g : s.glow) {
            Piece p;
            p.Cover(g.outer);
            p.Cover(g.inner);
            p.light = peak(s.glowColor);
            pieces.push_back(p);
        }
    } else {
        for (const ShapePart& part : s.parts) {
            Piece p;
            p.Cover(part.ring);
            p.Cover(part.inner);
            p.light = part.kind == ShapePart::Kind::Gradient ? std::max(peak(part.color), peak(part.edge))
                                                             : peak(part.color);
            for (const Rgba& c : part.colors) p.light = std::max(p.light, peak(c));
            pieces.push_back(p);
        }
    }
    float most = 0;
    for (const Piece& a : pieces) {
        // The sum includes the piece itself. Three pieces of 0.6 whose boxes meet give 1.8. It is
        // an upper bound, as two pieces that both touch this one need not touch each other.
        float sum = 0;
        for (const Piece& b : pieces)
            if (a.lo.x - reach <= b.hi.x && b.lo.x - reach <= a.hi.x && a.lo.y - reach <= b.hi.y &&
                b.lo.y - reach <= a.hi.y)
                sum += b.light;
        most = std::max(most, sum);
    }
    return most;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}

// Takes effect when called before LoadContent, which opens the fonts and searches for some only if
// regularFont_ is empty. Without a bold font the regular one serves for both.
void SdlRenderer::UseFonts(const std::string& regular, const std::string& bold) {
    regularFont_ = regular;
    boldFont_ = bold.empty() ? regular : bold;
}

// No World is at hand here, so messages wait in pendingLog_ until the next Draw can log them. A
// failure does not stop loading: missing shapes become placeholders and missing fonts leave the
// text out.
void SdlRenderer::LoadContent(const std::string& contentDir) {
    shapes_.LoadDir((std::filesystem::path(contentDir) / "shapes").string());
    for (const std::string& e : shapes_.Errors()) pendingLog_.push_back("shape file skipped: " + e);
    if (regularFont_.empty()) {
        FontChoice f = FindInterfaceFonts();
        regularFont_ = f.regular;
        boldFont_ = f.bold;
        if (f.regular.empty()) pendingLog_.push_back(f.error);
    }
    fontsOk_ = text_.Open(renderer_, regularFont_, boldFont_);
    if (!fontsOk_) pendingLog_.push_back("text is not drawn: " + text_.Error());
}

const VectorShape& SdlRenderer::ShapeOrPlaceholder(World& world, const std::string& name) {
    if (const VectorShape* s = shapes_.Find(name)) return *s;
    if (!warnedShapes_.count(name)) {  // looked up first: a hit must not allocate
        warnedShapes_.insert(name);
        world.Log("no shape \"" + name + "\" in data/shapes: drawn as a placeholder diamond");
    }
    return VectorShape::Placeholder();
}

// Remembers the shape per name so that drawing does not repeat the lookup. The key is the address
// of the name's string, and the values point into shapes_ or at the placeholder, so the cache is
// emptied whenever the library's revision changes. A name that had no shape is then looked up
// anew.
const VectorShape& SdlRenderer::ShapeOf(World& world, const Name& name) {
    if (shapeCacheRevision_ != shapes_.Revision()) {
        shapeCache_.clear();
        shapeCacheRevision_ = shapes_.Revision();
    }
    auto it = shapeCache_.find(&name.str());
    if (it != shapeCache_.end()) return *it->second;
    const VectorShape& s = ShapeOrPlaceholder(world, name.str());
    shapeCache_.emplace(&name.str(), &s);
    return s;
}

// ---------------------------------------------------------------------------------------------
// Shapes

SdlRenderer::Turn SdlRenderer::TurnOf(const Affine& a) {
    // Succeeds only for a uniform scale with a turn or mirroring: both axes equally long and at
    // right angles, within 1e-4 of their length. Axes (30, 0) and (0, -30) pass; (30, 0) and (0,
    // -20) differ by 10 against an allowed 0.003 and fail. The negated tests also turn away NaN
    // lengths.
    const float lx = a.ax.Length(), ly = a.ay.Length();
    Turn t;
    if (!(lx > 0) || !(ly > 0) || std::fabs(lx - ly) > 1e-4f * lx ||
        std::fabs(a.ax.x * a.ay.x + a.ax.y * a.ay.y) > 1e-4f * lx * ly)
        return t;
    t.x = a.ax / lx;
    t.y = a.ay / ly;
    t.mirrored = a.Mirrored();
    t.ok = true;
    return t;
}

// Adds the soft edge to n ring vertices that must already be in the batch from base on. With a
// plain turn the directions stored with the shape are just rotated into pixels. Otherwise they are
// computed anew from pts_, which must then hold the same ring in pixels.
void SdlRenderer::FeatherRing(int base, int n, bool closed, bool flip, const std::vector<Vec2>& unitDirs,
                              const Turn& t) {
    if (t.ok && unitDirs.size() == static_cast<size_t>(n)) {
        // Pixels are y down, the unit box y up: the flip that keeps pixel directions outward
        // is the one a turn of the unit box needs, so only an inner edge (flip reversed) turns
        // them round.
        const float sign = flip != t.mirrored ? 1.0f : -1.0f;
        batch_.FeatherMapped(base, n, closed, unitDirs.data(), t.x * sign, t.y * sign, feather_);
        return;
    }
    dirs_.resize(static_cast<size_t>(n));
    geom::MiterDirections(pts_.data(), n, closed, flip, dirs_.data());
    batch_.Feather(base, n, closed, dirs_.data(), feather_);
}

// Tests the pixel bounding box of the transformed bounds, so a turned shape near a corner may pass
// without showing. The margin leaves room for the soft edge, and a shape whose box width and
// height add up to 0.05 pixels or less is skipped.
bool SdlRenderer::Visible(const VectorShape& s, const Affine& a) const {
    Vec2 c[4] = {a(s.boundsMin), a({s.boundsMax.x, s.boundsMin.y}), a(s.boundsMax),
                 a({s.boundsMin.x, s.boundsMax.y})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (Vec2 p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    const float m = feather_ + 1;
    return x1 >= -m && y1 >= -m && x0 <= area_.x + m && y0 <= area_.y + m && (x1 - x0) + (y1 - y0) > 0.05f;
}

// Adds only the soft band on one side of the ring, not a filled line; flip chooses the side.
// DrawSlider calls it once for each side to get a full rim.
void SdlRenderer::DrawRing(const Vec2* pts, int n, bool closed, SDL_Color color, bool flip, float feather) {
    if (feather <= 0) return;
    dirs_.resize(static_cast<size_t>(n));
    geom::MiterDirections(pts, n, closed, flip, dirs_.data());
    const int base = batch_.VertexCount();
    for (int i = 0; i < n; ++i) batch_.AddVertex(pts[i], color);
    batch_.Feather(base, n, closed, dirs_.data(), feather);
}

// The inner ring has the glow's colour and the outer one the same colour at alpha 0, so the
// triangles between them fade outwards. Both rings must have the same number of points, as the
// outer is read with the inner's count.
void SdlRenderer::DrawGlow(const VectorShape& s, const Affine& a, const Rgba& tint) {
    if (!s.hasGlow) return;
    const SDL_Color c = ToColor(Tint(s.glowColor, tint));
    if (c.a == 0) return;
    SDL_Color clear = c;
    clear.a = 0;
    for (const VectorShape::GlowRing& g : s.glow) {
        const int n = static_cast<int>(g.inner.size());
        const int base = batch_.VertexCount();
        for (int i = 0; i < n; ++i) batch_.AddVertex(a(g.inner[static_cast<size_t>(i)]), c);
        const int outer = batch_.VertexCount();
        for (int i = 0; i < n; ++i) batch_.AddVertex(a(g.outer[static_cast<size_t>(i)]), clear);
        for (int i = 0; i < n; ++i) {
            int j = (i + 1) % n;
            batch_.AddTriangle(base + i, base + j, outer + j);
            batch_.AddTriangle(base + i, outer + j, outer + i);
        }
    }
}

// Parts are added in their stored order, so later ones cover earlier ones. For each part pts_
// receives the ring in pixels, which feeds the vertices and also the fallback in FeatherRing.
void SdlRenderer::DrawBody(const VectorShape& s, const Affine& a, const Rgba& tint) {
    // Unit space is y up, render pixels y down: an ordinary transform reverses the winding.
    const bool flip = !a.Mirrored();
    const Turn turn = TurnOf(a);
    for (const ShapePart& part : s.parts) {
        const int n = static_cast<int>(part.ring.size());
        const SDL_Color c = ToColor(Tint(part.color, tint));
        pts_.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) pts_[static_cast<size_t>(i)] = a(part.ring[static_cast<size_t>(i)]);
        switch (part.kind) {
            case ShapePart::Kind::Fill: {
                // With colours per point the part's own colour does not decide, so its zero alpha
                // must not skip the part.
                if (c.a == 0 && part.colors.empty()) break;
                const int base = batch_.VertexCount();
                if (part.colors.empty())
                    batch_.AddVertices(pts_.data(), n, c);
                else
                    for (int i = 0; i < n; ++i)
                        batch_.AddVertex(pts_[static_cast<size_t>(i)],
                                         ToColor(Tint(part.colors[static_cast<size_t>(i)], tint)));
                // Dividing and multiplying by 3 rounds down to whole triangles: 7 indices would
                // give 6.
                batch_.AddTriangles(base, part.triangles.data(), part.triangles.size() / 3 * 3);
                FeatherRing(base, n, true, flip, part.miter, turn);
                break;
            }
            case ShapePart::Kind::Gradient: {
                const SDL_Color e = ToColor(Tint(part.edge, tint));
                if (c.a == 0 && e.a == 0) break;
                const int base = batch_.VertexCount();
                // The rim goes in before the centre, so that the ring is the n vertices from base
                // that FeatherRing expects.
                for (int i = 0; i < n; ++i) batch_.AddVertex(pts_[static_cast<size_t>(i)], e);
                const int mid = batch_.AddVertex(a(part.center), c);
                for (int i = 0; i < n; ++i) batch_.AddTriangle(mid, base + i, base + (i + 1) % n);
                // A rim that is already transparent has no edge to soften.
                if (e.a > 0) FeatherRing(base, n, true, flip, part.miter, turn);
                break;
            }
            case ShapePart::Kind::Stroke: {
                if (c.a == 0) break;
                const int base = batch_.VertexCount();
                batch_.AddVertices(pts_.data(), n, c);
                // The inner ring follows the outer one directly: outer points are base to base + n
                // - 1, inner ones start at base + n. The triangle indices and the second
                // FeatherRing call rely on this.
                for (int i = 0; i < n; ++i) batch_.AddVertex(a(part.inner[static_cast<size_t>(i)]), c);
                batch_.AddTriangles(base, part.triangles.data(), part.triangles.size() / 3 * 3);
                // Soft outer and inner edges; a band thinner than a pixel fades instead of
                // flickering in and out.
                FeatherRing(base, n, part.closed, flip, part.miter, turn);
                // FeatherRing reads pts_ only on its slow path, so the inner ring is worked out
                // just for that. The condition is the exact opposite of the fast path's test
                // there; if the two drifted apart, the inner edge would get the outer ring's
                // directions.
                if (!turn.ok || part.innerMiter.size() != static_cast<size_t>(n))
                    for (int i = 0; i < n; ++i)
                        pts_[static_cast<size_t>(i)] = a(part.inner[static_cast<size_t>(i)]);
                // The reversed flip pushes this edge into the hole instead of outwards.
                FeatherRing(base + n, n, part.closed, !flip, part.innerMiter, turn);
                break;
            }
        }
    }
}

// Draws a round dot with more corners the larger it is. A radius of 10 gives 16 corners, a solid
// core out to 4.5 pixels and a fade from there to 10. Dots under a quarter pixel, outside the area
// or fully transparent add nothing.
void SdlRenderer::DrawDot(Vec2 c, float r, const Rgba& color) {
    if (r < 0.25f) return;
    if (c.x < -r || c.y < -r || c.x > area_.x + r || c.y > area_.y + r) return;
    SDL_Color col = ToColor(color);
    if (col.a == 0) return;
    // A solid core fading out to the rim: particles read as soft light, not discs.
    const Vec2* unit;
    int n;
    if (r < 2.5f) {
        unit = kCircle6.p;
        n = 6;
    } else if (r < 8) {
        unit = kCircle10.p;
        n = 10;
    } else if (r < 40) {
        unit = kCircle16.p;
        n = 16;
    } else {
        unit = kCircle28.p;
        n = 28;
    }
    // Below 1.5 pixels there is no core: the triangles fade straight from the centre to the rim.
    const float core = r < 1.5f ? 0.0f : r * 0.45f;
    const int mid = batch_.AddVertex(c, col);
    const int ring = batch_.VertexCount();
    SDL_Color clear = col;
    clear.a = 0;
    if (core > 0) {
        for (int i = 0; i < n; ++i) batch_.AddVertex(c + unit[i] * core, col);
        for (int i = 0; i < n; ++i) batch_.AddVertex(c + unit[i] * r, clear);
        for (int i = 0; i < n; ++i) {
            int j = (i + 1) % n;
            // One wedge of the core, then two triangles for the fading ring; the outer points lie
            // n places after the inner ones.
            batch_.AddTriangle(mid, ring + i, ring + j);
            batch_.AddTriangle(ring + i, ring + j, ring + n + j);
            batch_.AddTriangle(ring + i, ring + n + j, ring + n + i);
        }
    } else {
        for (int i = 0; i < n; ++i) batch_.AddVertex(c + unit[i] * r, clear);
        for (int i = 0; i < n; ++i) batch_.AddTriangle(mid, ring + i, ring + (i + 1) % n);
    }
}

// A strip along pts_ with halfWidths_ and colors_ per point, soft on both sides.
void SdlRenderer::DrawBand(int n, float feather) {
    // A single point has no direction to widen across. The caller must have filled pts_,
    // halfWidths_ and colors_ with n entries.
    if (n < 2) return;
    dirs_.resize(static_cast<size_t>(n));
    dirs2_.resize(static_cast<size_t>(n));
    geom::MiterDirections(pts_.data(), n, false, false, dirs_.data());
    const int left = batch_.VertexCount();
    for (int i = 0; i < n; ++i) {
        auto k = static_cast<size_t>(i);
        batch_.AddVertex(pts_[k] + dirs_[k] * halfWidths_[k], colors_[k]);
    }
    const int right = batch_.VertexCount();
    for (int i = 0; i < n; ++i) {
        auto k = static_cast<size_t>(i);
        batch_.AddVertex(pts_[k] - dirs_[k] * halfWidths_[k], colors_[k]);
        // The right edge has to fade away from the middle too, so it needs the directions turned
        // round.
        dirs2_[k] = -dirs_[k];
    }
    for (int i = 0; i + 1 < n; ++i) {
        batch_.AddTriangle(left + i, left + i + 1, right + i + 1);
        batch_.AddTriangle(left + i, right + i + 1, right + i);
    }
    // Both edges are open strips, so the band's ends get no joining segment.
    batch_.Feather(left, n, false, dirs_.data(), feather);
    batch_.Feather(right, n, false, dirs2_.data(), feather);
}

// ---------------------------------------------------------------------------------------------
// World drawables

void SdlRenderer::PrepareSprite(World& world, const SpriteRenderer& s, SpriteDraw& d) {
    d.shape = &ShapeOf(world, s.shape);
    // The three corners up the parent chain together, as Transform::TransformPoint takes each:
    // one turn worked out per level instead of three.
    Vec3 p[3] = {{0, 0, 0}, {s.size.x, 0, 0}, {0, s.size.y, 0}};
    for (const Transform* t = &s.Tf(); t; t = t->Parent() ? &t->Parent()->transform : nullptr) {
        const Vec3& ls = t->LocalScale();
        const Vec3& lp = t->LocalPosition();
        const float r = t->LocalRotation() * kDeg2Rad;
        const float c = hd::Cos(r), sn = hd::Sin(r);
        for (Vec3& q : p) {
            // Scale, then turn, then move, from the sprite's own level up to the root; another
            // order would misplace children of turned or scaled parents.
            const Vec3 k{q.x * ls.x, q.y * ls.y, q.z * ls.z};
            q = {lp.x + k.x * c - k.y * sn, lp.y + k.x * sn + k.y * c, lp.z + k.z};
        }
    }
    // Subtracting the origin leaves pure directions that already carry size, scale and rotation.
    // An unturned, unscaled sprite of size 2 by 1 at 50 pixels per unit gets the axes (100, 0) and
    // (0, -50); the minus turns world y up into pixel y down.
    const Vec3 o = p[0], ax = p[1] - o, ay = p[2] - o;
    d.a = Affine{
        view_.ToScreen(o), {ax.x * view_.ppu, -ax.y * view_.ppu}, {ay.x * view_.ppu, -ay.y * view_.ppu}};
    d.visible = Visible(*d.shape, d.a);
}

// Works out every sprite's transform and visibility, and picks atlas slots where a picture can
// stand in for the geometry. New slots are painted at once, which switches the render target, so
// Draw calls this before it touches the frame itself.
void SdlRenderer::PrepareAtlas(World& world, const std::vector<DrawItem>& items) {
    const char* why = nullptr;
    atlasOn_ = atlas_.Begin(renderer_, shapes_.Revision(), feather_, &why);
    // The reason is logged once per renderer, not once per frame.
    if (why && !atlasWarned_) {
        world.Log(std::string("shapes are drawn as geometry: ") + why + " (" + SDL_GetError() + ")");
        atlasWarned_ = true;
    }
    atlasTarget_ = false;
    // Entries run parallel to items by index. Those of other drawables are not refreshed and must
    // not be read.
    sprites_.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const SpriteRenderer* sprite = items[i].sprite;
        if (!sprite) continue;
        SpriteDraw& d = sprites_[i];
        PrepareSprite(world, *sprite, d);
        // Null means drawn as geometry, which is what remains if one of the tests below ends the
        // work on this sprite.
        d.glow = d.body = nullptr;
        if (!atlasOn_ || !d.visible) continue;
        // A tint past 1 is clamped per part, a stretch or shear changes the soft edges: only
        // the geometry draws those exactly.
        const Rgba& t = sprite->color;
        // Written so that a NaN channel fails as well and falls back to geometry.
        if (!(t.r >= 0 && t.r <= 1 && t.g >= 0 && t.g <= 1 && t.b >= 0 && t.b <= 1 && t.a >= 0 && t.a <= 1))
            continue;
        if (!TurnOf(d.a).ok) continue;
        // One axis is enough to choose the size, since TurnOf has just shown that both are equally
        // long.
        const int bucket = ShapeAtlas::Bucket(d.a.ax.Length());
        if (d.shape->hasGlow) d.glow = AtlasSlot(*d.shape, bucket, ShapeAtlas::Pass::Glow);
        // Faded parts show the ones below them; a faded picture of all of them would not.
        if (sprite->additive || t.a >= 1 || d.shape->parts.size() < 2)
            d.body = AtlasSlot(*d.shape, bucket,
                               sprite->additive ? ShapeAtlas::Pass::AddedBody : ShapeAtlas::Pass::Body);
    }
    if (atlasTarget_) {
        // The triangles still waiting belong to the atlas, so they must be sent before the frame's
        // own target comes back.
        batch_.Flush();
        SDL_SetRenderTarget(renderer_, frameTarget_);
        atlasTarget_ = false;
    }
}

// Returns the slot for a shape at one size and pass, painting it on first use. Null tells the
// caller to draw geometry instead.
const ShapeAtlas::Slot* SdlRenderer::AtlasSlot(const VectorShape& s, int bucket, ShapeAtlas::Pass pass) {
    bool known = false;
    const ShapeAtlas::Slot* found = atlas_.Find(&s, bucket, pass, known);
    // A known answer counts even when it is null, so the measuring below is not repeated for it.
    if (known) return found;
    // Room for soft edges pushed out along the sharpest corner's miter.
    const float margin = 3.0f * feather_ + 1.0f;
    // Added light that could pile up past white is kept in the atlas at a fraction, and its
    // quad added as many times.
    int copies = 1;
    if (pass != ShapeAtlas::Pass::Body) {
        const float peak =
            PeakAddedLight(s, pass == ShapeAtlas::Pass::Glow, margin / ShapeAtlas::BucketScale(bucket));
        // A peak of 2.5 gives 3 copies, each painted at a third of the brightness. The factor just
        // under 1 keeps a peak a hair above white, such as 1.003, at a single copy.
        copies = static_cast<int>(std::ceil(peak * (255.0f / 256.0f)));
        if (copies > ShapeAtlas::kMaxCopies) {
            atlas_.Refuse(&s, bucket, pass);
            return nullptr;
        }
        // A shape that adds no light would give 0 copies, and the brightness below divides by this
        // number.
        copies = std::max(copies, 1);
    }
    Vec2 lo = s.boundsMin, hi = s.boundsMax;
    // A body is fitted to its own rings rather than to the shape's bounds. The corners start
    // inside out, so a shape without points is noticed by lo.x staying above hi.x.
    if (pass != ShapeAtlas::Pass::Glow) {
        lo = {1e9f, 1e9f};
        hi = {-1e9f, -1e9f};
        for (const ShapePart& part : s.parts)
            for (const std::vector<Vec2>* ring : {&part.ring, &part.inner})
                for (Vec2 p : *ring) {
                    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
                    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
                }
        if (!(lo.x <= hi.x)) {  // nothing to draw
            atlas_.Refuse(&s, bucket, pass);
            return nullptr;
        }
    }
    const ShapeAtlas::Placement at = atlas_.Add(&s, bucket, pass, lo, hi, margin, copies);
    if (!at.slot) return nullptr;
    // The first new slot of a frame switches to the atlas texture and starts the batch there;
    // later ones join it. PrepareAtlas puts the remembered target back.
    if (!atlasTarget_) {
        frameTarget_ = SDL_GetRenderTarget(renderer_);
        SDL_SetRenderTarget(renderer_, atlas_.Texture());
        batch_.Begin(renderer_);
        atlasTarget_ = true;
    }
    // Untinted and unturned: the quad's colour and corners bring both. Over a clear texture,
    // SDL's blending leaves premultiplied colour.
    const Affine a{at.origin, {at.scale, 0}, {0, -at.scale}};
    const float k = 1.0f / static_cast<float>(copies);
    const Rgba white{k, k, k, 1};
    if (pass == ShapeAtlas::Pass::Glow) {
        batch_.SetBlend(SDL_BLENDMODE_ADD);
        DrawGlow(s, a, white);
    } else {
        batch_.SetBlend(pass == ShapeAtlas::Pass::Body ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_ADD);
        DrawBody(s, a, white);
    }
    ++stats_.atlasSlotsMade;
    return at.slot;
}

// Corners and texture coordinates go round in the same order, starting at the unit box's top left,
// where y is largest but the texture's y is smallest.
void SdlRenderer::DrawQuad(const ShapeAtlas::Slot& slot, const Affine& a, const Rgba& t) {
    const Vec2 p[4] = {a({slot.unitMin.x, slot.unitMax.y}), a(slot.unitMax),
                       a({slot.unitMax.x, slot.unitMin.y}), a(slot.unitMin)};
    const SDL_FRect& r = slot.uv;
    const SDL_FPoint uv[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
    // The slot holds premultiplied colour, so the tint is premultiplied to match: (1, 0.5, 0) at
    // alpha 0.5 becomes (0.5, 0.25, 0, 0.5).
    const SDL_Color c = ToColor({t.r * t.a, t.g * t.a, t.b * t.a, t.a});
    // Adding the quad as often as its light was divided restores the full brightness.
    for (int i = 0; i < slot.copies; ++i) batch_.AddQuad(p, uv, c);
    ++stats_.atlasQuads;
}

void SdlRenderer::DrawParticles(World& world, const ParticleEmitter& p) {
    batch_.SetBlend(p.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    // Without a shape a particle is a soft dot whose diameter is its size.
    if (p.particleShape.empty()) {
        p.ForEachParticle([&](const ParticleState& st) {
            DrawDot(view_.ToScreen(st.position), st.size * 0.5f * view_.ppu, st.color);
        });
        return;
    }
    const VectorShape& shape = ShapeOf(world, p.particleShape);
    p.ForEachParticle([&](const ParticleState& st) {
        // The particle's size scales the whole unit box, so both axes have length k.
        float k = st.size * view_.ppu, c = std::cos(st.rotation), sn = std::sin(st.rotation);
        // Rotation is clockwise on screen, and screen y points down.
        Affine a{view_.ToScreen(st.position), {c * k, sn * k}, {sn * k, -c * k}};
        if (!Visible(shape, a)) return;
        if (shape.hasGlow) DrawGlow(shape, a, st.color);
        DrawBody(shape, a, st.color);
    });
}

void SdlRenderer::DrawLine(const LineRenderer& l) {
    l.WorldPoints(worldPts_);
    const int n = static_cast<int>(worldPts_.size());
    float half = l.width * 0.5f * view_.ppu;
    Rgba col = l.color;
    // A half width of 0.2 pixels becomes 0.5 with alpha times 0.4, so a line growing thinner fades
    // out evenly.
    if (half < 0.5f) {
        col.a *= half * 2.0f;  // thinner than a pixel: as wide as one, fainter
        half = 0.5f;
    }
    pts_.resize(static_cast<size_t>(n));
    halfWidths_.assign(static_cast<size_t>(n), half);
    colors_.assign(static_cast<size_t>(n), ToColor(col));
    for (int i = 0; i < n; ++i)
        pts_[static_cast<size_t>(i)] = view_.ToScreen(worldPts_[static_cast<size_t>(i)]);
    batch_.SetBlend(l.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    DrawBand(n, feather_);
}

// Like DrawLine, but width and colour vary along the strip. The buffers are sized by VertexCount,
// so ForEachVertex must not visit more points than that.
void SdlRenderer::DrawTrail(const TrailRenderer& t) {
    const int n = t.VertexCount();
    pts_.resize(static_cast<size_t>(n));
    halfWidths_.resize(static_cast<size_t>(n));
    colors_.resize(static_cast<size_t>(n));
    int i = 0;
    t.ForEachVertex([&](const TrailVertex& v) {
        auto k = static_cast<size_t>(i++);
        pts_[k] = view_.ToScreen(v.position);
        float half = v.width * 0.5f * view_.ppu;
        Rgba col = v.color;
        if (half < 0.5f) {
            // The max keeps a negative width from producing negative alpha.
            col.a *= std::max(0.0f, half * 2.0f);
            half = 0.5f;
        }
        halfWidths_[k] = half;
        colors_[k] = ToColor(col);
    });
    batch_.SetBlend(t.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    DrawBand(n, feather_);
}

// ---------------------------------------------------------------------------------------------
// The frame

void SdlRenderer::Draw(World& world, const Letterbox& area) {
    for (const std::string& line : pendingLog_) world.Log(line);
    pendingLog_.clear();
    stats_ = {};
    area_ = area.Size();

    // The main camera, or the project's default view centred on the origin.
    Camera* cam = Camera::Main(world);
    const float ortho = cam ? cam->orthographicSize : world.GetProject().cameraSize;
    const Rgba bg = cam ? cam->background : Rgba{0, 12.0f / 255, 26.0f / 255, 1};
    view_.center = cam ? cam->Owner().transform.Position().XY() : Vec2{};
    // The orthographic size is half the visible height: 720 pixels at size 5 give 72 pixels per
    // unit. A size of zero or less falls back to 1 instead of dividing by it.
    view_.ppu = ortho > 0 ? area_.y / (2.0f * ortho) : 1.0f;
    view_.half = area_ * 0.5f;
    // Soft edges grow with tall areas: 1080 pixels keep 1.2, while 1920 give a factor of 2 and
    // 2.4, the upper limit. This must be set before PrepareAtlas, which uses feather_ for
    // visibility and slots.
    const float dpi = area_.y > 1400 ? area_.y / 960.0f : 1.0f;
    feather_ = 1.2f * std::min(dpi, 2.0f);
    list_.Collect(world);
    const auto& items = list_.Items();
    stats_.items = static_cast<int>(items.size());
    PrepareAtlas(world, items);

    // The whole output is painted in the bars' colour first; the play area is then filled over it.
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, kBars.r, kBars.g, kBars.b, kBars.a);
    SDL_RenderClear(renderer_);
    SDL_Rect vp{area.x, area.y, area.w, area.h};
    // From here on coordinates count from the play area's corner. The viewport stays set after
    // Draw, and both SaveScreenshot and SdlInput read it from the renderer.
    SDL_RenderSetViewport(renderer_, &vp);
    SDL_Color b = ToColor(bg);
    SDL_SetRenderDrawColor(renderer_, b.r, b.g, b.b, 255);
    SDL_RenderFillRect(renderer_, nullptr);

    // PrepareAtlas may have begun the batch for the atlas; starting again here keeps those calls
    // out of geometryCalls.
    batch_.Begin(renderer_);
    // Within a run of one sorting order the glows go first, so a halo never covers the body
    // of a neighbour; across orders the order wins.
    for (size_t runStart = 0; runStart < items.size();) {
        // Orders 0, 0, 1 make the runs [0, 2) and [2, 3). Equal orders have to be neighbours in
        // the list for this to group them.
        size_t runEnd = runStart;
        while (runEnd < items.size() && items[runEnd].order == items[runStart].order) ++runEnd;
        for (size_t i = runStart; i < runEnd; ++i) {
            if (!items[i].sprite) continue;
            const SpriteDraw& d = sprites_[i];
            if (!d.visible || !d.shape->hasGlow) continue;
            if (d.glow) {
                batch_.SetTextured(atlas_.AddMode(), atlas_.Texture());
                DrawQuad(*d.glow, d.a, items[i].sprite->color);
            } else {
                batch_.SetBlend(SDL_BLENDMODE_ADD);
                DrawGlow(*d.shape, d.a, items[i].sprite->color);
                ++stats_.spriteGeometry;
            }
        }
        for (size_t i = runStart; i < runEnd; ++i) {
            const DrawItem& it = items[i];
            if (it.sprite) {
                const SpriteDraw& d = sprites_[i];
                if (!d.visible || d.shape->parts.empty()) continue;  // a halo alone
                if (d.body) {
                    batch_.SetTextured(it.sprite->additive ? atlas_.AddMode() : atlas_.OverMode(),
                                       atlas_.Texture());
                    DrawQuad(*d.body, d.a, it.sprite->color);
                    continue;
                }
                batch_.SetBlend(it.sprite->additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
                DrawBody(*d.shape, d.a, it.sprite->color);
                ++stats_.spriteGeometry;
            } else if (it.particles)
                DrawParticles(world, *it.particles);
            else if (it.line)
                DrawLine(*it.line);
            else if (it.trail)
                DrawTrail(*it.trail);
        }
        runStart = runEnd;
    }
    // World geometry is sent before the interface is built, so the interface lands on top.
    batch_.Flush();
    DrawInterface(world);
    batch_.Flush();
    stats_.geometryCalls = batch_.Calls();
    text_.EndFrame();
}

// Draws another world's interface over the finished frame. It keeps area_, feather_ and the
// viewport from the last Draw, and leaves geometryCalls untouched.
void SdlRenderer::DrawOverlay(World& overlay) {
    batch_.Begin(renderer_);
    DrawInterface(overlay);
    batch_.Flush();
}

// ---------------------------------------------------------------------------------------------
// Interface

SdlRenderer::Affine SdlRenderer::RectAffine(const Rect& r) const {
    // Maps the unit box, -0.5 to 0.5 with y up, onto the rectangle: (0.5, 0.5) lands on its top
    // right corner.
    return Affine{r.Center(), {r.size.x, 0}, {0, -r.size.y}};
}

// Two plain triangles with hard edges, blended by whatever mode the caller has set. Empty or
// negative sizes add nothing, which StrokeRect and DrawSlider rely on for tiny rectangles.
void SdlRenderer::FillRect(const Rect& r, const Rgba& c) {
    SDL_Color col = ToColor(c);
    if (col.a == 0 || r.size.x <= 0 || r.size.y <= 0) return;
    Vec2 p[4] = {r.min, {r.min.x + r.size.x, r.min.y}, r.Max(), {r.min.x, r.min.y + r.size.y}};
    const int base = batch_.VertexCount();
    for (Vec2 q : p) batch_.AddVertex(q, col);
    batch_.AddTriangle(base, base + 1, base + 2);
    batch_.AddTriangle(base, base + 2, base + 3);
}

// The side bars leave out the corners, which would otherwise be painted twice and show darker or
// brighter when translucent. A 100 by 20 rectangle with w = 2 gets sides 16 high.
void SdlRenderer::StrokeRect(const Rect& r, float w, const Rgba& c) {
    Vec2 mx = r.Max();
    FillRect({r.min, {r.size.x, w}}, c);
    FillRect({{r.min.x, mx.y - w}, {r.size.x, w}}, c);
    FillRect({{r.min.x, r.min.y + w}, {w, r.size.y - 2 * w}}, c);
    FillRect({{mx.x - w, r.min.y + w}, {w, r.size.y - 2 * w}}, c);
}

void SdlRenderer::DrawInterface(World& world) {
    canvases_.clear();
    // The world lists its canvases among the drawables: no walk over every object and component.
    for (const World::DrawableEntry& d : world.Drawables()) {
        // This test is what makes the static_cast to Canvas below valid.
        if (d.component->Class().drawKind != Canvas::kDrawKind) continue;
        if (world.Resolve(d.component->GetHandle()) != d.component) continue;  // destroyed
        GameObject* obj = &d.component->Owner();
        if (!obj->ActiveInHierarchy() || obj->IsMarked()) continue;
        auto* c = static_cast<Canvas*>(d.component);
        if (c != obj->GetComponent<Canvas>() || !c->IsEnabled()) continue;
        // A canvas inside another is drawn with its parent's tree.
        GameObject* up = obj->transform.Parent();
        while (up && !up->GetComponent<Canvas>()) up = up->transform.Parent();
        // Only outermost canvases are collected; DrawElement reaches the inner ones as children,
        // so listing them too would draw them twice.
        if (!up) canvases_.push_back(c);
    }
    std::sort(canvases_.begin(), canvases_.end(), [](const Canvas* a, const Canvas* b) {
        // Equal sorting orders fall back to creation order, which keeps the stacking the same from
        // frame to frame.
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder
                                                  : a->Owner().CreationIndex() < b->Owner().CreationIndex();
    });
    Vec2 screen = world.ScreenSize();
    // Converts the world's screen pixels into play-area pixels, or leaves them as they are when
    // the world has no screen size.
    Vec2 toArea{screen.x > 0 ? area_.x / screen.x : 1, screen.y > 0 ? area_.y / screen.y : 1};
    batch_.SetBlend(SDL_BLENDMODE_BLEND);
    for (Canvas* c : canvases_) DrawElement(world, c->Owner(), toArea);
}

// Draws the object's enabled components in their stored order, then its children, so children lie
// on top. An inactive or marked object hides its whole subtree.
void SdlRenderer::DrawElement(World& world, GameObject& obj, Vec2 toArea) {
    if (!obj.ActiveInHierarchy() || obj.IsMarked()) return;
    Rect rect;
    if (auto* rt = obj.GetComponent<RectTransform>())
        rect = rt->ScreenRect();
    else
        rect = Canvas::ReferenceToScreen(Canvas::ReferenceArea(), Canvas::FitTo(world.ScreenSize()));
    rect.min = {rect.min.x * toArea.x, rect.min.y * toArea.y};
    rect.size = {rect.size.x * toArea.x, rect.size.y * toArea.y};
    const float pixelsPerRef = Canvas::FitTo(world.ScreenSize()).scale * toArea.y;

    const Image* image = nullptr;
    for (const auto& comp : obj.Components()) {
        if (!comp->IsEnabled()) continue;
        if (auto* img = dynamic_cast<const Image*>(comp.get())) {
            image = img;
            DrawImage(world, *img, rect);
        } else if (auto* s = dynamic_cast<const Slider*>(comp.get())) {
            DrawSlider(*s, rect);
        } else if (auto* b = dynamic_cast<const Button*>(comp.get())) {
            // GetComponent also finds an image that comes after the button in the list, so the
            // default frame is not drawn beneath it.
            DrawButtonFrame(world, *b, rect, image != nullptr || obj.GetComponent<Image>() != nullptr);
        } else if (auto* t = dynamic_cast<const Text*>(comp.get())) {
            DrawText(*t, rect, pixelsPerRef);
        }
    }
    for (GameObject* child : obj.transform.Children()) DrawElement(world, *child, toArea);
}

void SdlRenderer::DrawImage(World& world, const Image& img, const Rect& rect) {
    if (rect.size.x <= 0 || rect.size.y <= 0) return;
    Image::Fill fill = img.FilledRegion(rect, true);
    if (fill.kind != Image::FillKind::Radial && (fill.rect.size.x <= 0 || fill.rect.size.y <= 0)) return;
    if (fill.kind == Image::FillKind::Radial && fill.sweepDegrees <= 0) return;

    const VectorShape* shape = img.sprite.empty() ? nullptr : &ShapeOrPlaceholder(world, img.sprite);
    const Affine a = RectAffine(rect);
    if (shape && shape->hasGlow) {
        batch_.SetBlend(SDL_BLENDMODE_ADD);
        const int vm = batch_.VertexCount(), im = batch_.IndexCount();
        DrawGlow(*shape, a, img.color);
        if (fill.kind != Image::FillKind::None) batch_.Truncate(vm, im);  // a part-filled bar has no halo
    }
    batch_.SetBlend(SDL_BLENDMODE_BLEND);
    // The marks are taken after SetBlend, because a change of mode flushes the batch and earlier
    // counts would no longer point at this image.
    const int vm = batch_.VertexCount(), im = batch_.IndexCount();
    if (shape)
        DrawBody(*shape, a, img.color);
    else
        FillRect(rect, img.color);

    if (fill.kind == Image::FillKind::Horizontal || fill.kind == Image::FillKind::Vertical) {
        const Rect& f = fill.rect;
        // For a filled part from x = 10 to 40 the first two planes read x - 10 >= 0 and -x + 40 >=
        // 0; the other two do the same for y.
        HalfPlane planes[4] = {{{1, 0}, -f.min.x},
                               {{-1, 0}, f.min.x + f.size.x},
                               {{0, 1}, -f.min.y},
                               {{0, -1}, f.min.y + f.size.y}};
        batch_.Clip(vm, im, planes, 1, 4);
    } else if (fill.kind == Image::FillKind::Radial && fill.sweepDegrees < 359.999f) {
        // The slice in pieces of at most 90 degrees: each is the meeting of two half-planes.
        HalfPlane planes[8];
        int sets = 0;
        const Vec2 c = rect.Center();
        float from = fill.startDegrees, left = fill.sweepDegrees;
        // At most four pieces, which is what planes has room for. A sweep of 200 degrees gives 90,
        // 90 and 20, and Clip keeps their union.
        while (left > 1e-4f && sets < 4) {
            float step = std::min(left, 90.0f);
            float a0 = from * kDeg2Rad, a1 = (from + step) * kDeg2Rad;
            // Angle 0 points up and grows clockwise on the screen: 90 degrees gives (1, 0), to the
            // right.
            Vec2 d0{std::sin(a0), -std::cos(a0)}, d1{std::sin(a1), -std::cos(a1)};
            // Both normals point into the slice. From 0 to 90 degrees they are (1, 0) and (0, -1),
            // keeping what is right of the centre and above it.
            Vec2 n0{-d0.y, d0.x}, n1{d1.y, -d1.x};
            // The offset puts the line through the centre, where dot(normal, c) + offset is 0.
            planes[sets * 2] = {n0, -(n0.x * c.x + n0.y * c.y)};
            planes[sets * 2 + 1] = {n1, -(n1.x * c.x + n1.y * c.y)};
            ++sets;
            from += step;
            left -= step;
        }
        batch_.Clip(vm, im, planes, sets, 2);
    }
}

void SdlRenderer::DrawText(const Text& label, const Rect& rect, float pixelsPerRef) {
    if (!fontsOk_ || label.text.empty()) return;
    const SDL_Color col = ToColor(label.color);
    if (col.a == 0) return;
    const float ax = label.AlignmentX();
    // The same alignment serves twice: as one of three settings for the lines inside the texture,
    // and as the fraction ax that places the texture in the rectangle. A texture 80 wide in a box
    // of 200 at 0.5 starts 60 pixels in.
    const TextCache::Align align = ax < 0.25f   ? TextCache::Align::Left
                                   : ax > 0.75f ? TextCache::Align::Right
                                                : TextCache::Align::Center;
    const int px = static_cast<int>(std::lround(label.size * pixelsPerRef));
    const TextCache::Entry& e =
        text_.Get(label.text, px, label.size >= kBoldFromSize, align,
                  static_cast<int>(std::floor(rect.size.x)), static_cast<int>(std::floor(rect.size.y)));
    if (!e.texture) return;
    // Text bypasses the batch, so the triangles queued so far must be drawn first or they would
    // cover it.
    batch_.Flush();
    // The colour is no part of the request to text_, so it is set on the texture before every
    // copy.
    SDL_SetTextureColorMod(e.texture, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(e.texture, col.a);
    // Whole pixels keep the glyphs crisp.
    SDL_Rect dst{static_cast<int>(std::lround(rect.min.x + (rect.size.x - static_cast<float>(e.w)) * ax)),
                 static_cast<int>(std::lround(rect.min.y + (rect.size.y - static_cast<float>(e.h)) * 0.5f)),
                 e.w, e.h};
    SDL_RenderCopy(renderer_, e.texture, nullptr, &dst);
    ++stats_.texts;
}

void SdlRenderer::DrawSlider(const Slider& s, const Rect& rect) {
    if (rect.size.x <= 0 || rect.size.y <= 0) return;
    const float k = s.interactable ? 1.0f : 0.45f;
    const Rgba accent{scheme_.r * k, scheme_.g * k, scheme_.b * k, 1};
    const float h = std::max(4.0f, rect.size.y * 0.28f);
    const float r = std::max(5.0f, rect.size.y * 0.42f);
    // The track is shortened by the handle's radius at both ends, so the handle's disc stays
    // inside the rectangle at either end of its range. A slider 300 by 50 has r = 21 and a track
    // 258 long and 14 high.
    Rect track{{rect.min.x + r, rect.Center().y - h * 0.5f}, {std::max(0.0f, rect.size.x - 2 * r), h}};
    batch_.SetBlend(SDL_BLENDMODE_BLEND);
    FillRect(track, {0, 0.04f, 0.09f, kPanelAlpha});
    const float line = std::max(1.0f, h * 0.12f);
    StrokeRect(track, line, {accent.r, accent.g, accent.b, 0.55f});
    const float t = Clamp01(s.NormalizedValue());
    // The filled part lies inside the outline, so the two translucent colours do not overlap.
    FillRect(
        {{track.min.x + line, track.min.y + line}, {(track.size.x - 2 * line) * t, track.size.y - 2 * line}},
        {accent.r, accent.g, accent.b, 0.85f});
    Vec2 c{track.min.x + track.size.x * t, rect.Center().y};
    batch_.SetBlend(SDL_BLENDMODE_ADD);
    DrawDot(c, r * 1.6f, {accent.r, accent.g, accent.b, 0.35f});
    batch_.SetBlend(SDL_BLENDMODE_BLEND);
    pts_.resize(28);
    for (int i = 0; i < 28; ++i) pts_[static_cast<size_t>(i)] = c + kCircle28.p[i] * r;
    const int base = batch_.VertexCount();
    SDL_Color face = ToColor({0.02f, 0.08f, 0.12f, 1});
    const int mid = batch_.AddVertex(c, face);
    for (int i = 0; i < 28; ++i) batch_.AddVertex(pts_[static_cast<size_t>(i)], face);
    // The centre is the vertex at base, so the ring starts at base + 1.
    for (int i = 0; i < 28; ++i) batch_.AddTriangle(mid, base + 1 + i, base + 1 + (i + 1) % 28);
    // The handle's bright rim.
    for (int i = 0; i < 28; ++i) pts_[static_cast<size_t>(i)] = c + kCircle28.p[i] * (r - line);
    // Two soft bands start from the same ring, a little inside the handle's edge, and fade in
    // opposite directions; together they form the rim.
    DrawRing(pts_.data(), 28, true, ToColor(accent), false, line * 1.6f);
    for (int i = 0; i < 28; ++i) pts_[static_cast<size_t>(i)] = c + kCircle28.p[i] * (r - line);
    DrawRing(pts_.data(), 28, true, ToColor(accent), true, line * 1.6f);
}

void SdlRenderer::DrawButtonFrame(World& world, const Button& b, const Rect& rect, bool hasImage) {
    batch_.SetBlend(SDL_BLENDMODE_BLEND);
    if (!hasImage) {
        // A button without its own art still reads as one: a dark panel with a bright frame.
        const Rgba edge =
            b.interactable ? scheme_ : Rgba{scheme_.r * 0.45f, scheme_.g * 0.45f, scheme_.b * 0.45f, 1};
        // Looked up directly rather than through ShapeOrPlaceholder: a missing frame is no error
        // here and gets the plain panel below.
        if (const VectorShape* frame = shapes_.Find("ui/button")) {
            DrawBody(*frame, RectAffine(rect), edge);
        } else {
            FillRect(rect, {0, 0.04f, 0.09f, kPanelAlpha});
            StrokeRect(rect, std::max(1.5f, rect.size.y * 0.03f), edge);
        }
    }
    const InputFrame& in = world.Input();
    // The highlight follows the held pointer, wherever the press began. It is added on top of what
    // the button has drawn so far.
    if (b.interactable && in.held && rect.Contains(in.position)) {
        batch_.SetBlend(SDL_BLENDMODE_ADD);
        FillRect(rect, {scheme_.r, scheme_.g, scheme_.b, 0.18f});
        batch_.SetBlend(SDL_BLENDMODE_BLEND);
    }
}

}  // namespace hd
