/*
 * Turns the JSON text of a shape into polygons ready to draw. ReadPart handles one polygon at a
 * time and settles outline, style, mirror, winding and centre in that order, because later steps
 * use the results of earlier ones. The glow follows once all parts exist, since whether an outline
 * glows depends on the others, and the bounds come after it because they take it in. One load
 * context goes through all the readers: its nested scopes record where in the JSON an error lies,
 * and the code after a Fail counts on Fail not returning.
 */
#include "engine/render/sdl/VectorShape.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/data/JsonText.h"
#include "engine/data/LoadContext.h"
#include "engine/render/sdl/Geometry2D.h"

namespace hd {

using json = nlohmann::json;

namespace {

// Art fills the unit box -0.5..0.5 (the drawn size); points may reach to 1 for art anchored
// off its centre, such as a bar growing from its left end.
constexpr float kReach = 1.0f;
// Slack for hand-typed coordinates such as 1.0000001.
constexpr float kBoxSlack = 1e-3f;
// Counts the points as listed in the file. A mirrored outline can end up with nearly twice or
// exactly twice as many.
constexpr int kMaxPoints = 512;

// Shape text refers to no game objects, so both lookups give null; the context serves for the file
// name and the path in error messages.
class ShapeContext : public LoadContext {
public:
    GameObject* ResolveTemplate(const std::string&) override { return nullptr; }
    GameObject* ResolveLocal(const std::string&) override { return nullptr; }
};

// The finite check comes after the narrowing to float: 1e39 is a fine double but no finite float,
// so it is refused as well.
float Number(const json& j, LoadContext& ctx, const char* what) {
    if (!j.is_number()) ctx.Fail(std::string("expected ") + what);
    float v = j.get<float>();
    if (!std::isfinite(v)) ctx.Fail(std::string("expected ") + what);
    return v;
}

Rgba ReadColor(const json& j, LoadContext& ctx) {
    if (!j.is_array() || j.size() < 3 || j.size() > 4)
        ctx.Fail("expected [r, g, b] or [r, g, b, a] from 0 to 1");
    // Alpha starts at 1, so a colour of three numbers is opaque. The size check above keeps the
    // loop within these four slots.
    float f[4]{0, 0, 0, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        LoadContext::Scope s(ctx, i);
        f[i] = Number(j[i], ctx, "a number from 0 to 1");
        if (f[i] < 0 || f[i] > 1) ctx.Fail("expected a number from 0 to 1");
    }
    return {f[0], f[1], f[2], f[3]};
}

Vec2 ReadPoint(const json& j, LoadContext& ctx) {
    if (!j.is_array() || j.size() != 2) ctx.Fail("expected a point [x, y]");
    Vec2 p{Number(j[0], ctx, "a number"), Number(j[1], ctx, "a number")};
    // The slack is added to the reach, so a coordinate passes up to 1.001 on either side of zero.
    if (std::fabs(p.x) > kReach + kBoxSlack || std::fabs(p.y) > kReach + kBoxSlack)
        ctx.Fail("point outside -1..1 (art fills the unit box -0.5..0.5)");
    return p;
}

void ReadFloats(const json& j, LoadContext& ctx, float* out, size_t n, const char* what) {
    if (!j.is_array() || j.size() != n) ctx.Fail(std::string("expected ") + what);
    for (size_t i = 0; i < n; ++i) {
        LoadContext::Scope s(ctx, i);
        out[i] = Number(j[i], ctx, "a number");
    }
}

// Takes the extreme corners of a circle or rect, so the whole figure has to fit and not just its
// centre. A circle at x 0.8 with radius 0.3 reaches 1.1 and is refused.
void CheckInBox(Vec2 lo, Vec2 hi, LoadContext& ctx) {
    if (lo.x < -kReach - kBoxSlack || lo.y < -kReach - kBoxSlack || hi.x > kReach + kBoxSlack ||
        hi.y > kReach + kBoxSlack)
        ctx.Fail("reaches outside -1..1 (art fills the unit box -0.5..0.5)");
}

// Moves each point along its miter direction by d. On a counter-clockwise closed ring a positive d
// goes outwards, which the stroke and the glow rely on. The result has one point per ring point in
// the same order, so both rings can be indexed side by side.
void Offset(const std::vector<Vec2>& ring, bool closed, float d, std::vector<Vec2>& out) {
    std::vector<Vec2> dir(ring.size());
    geom::MiterDirections(ring.data(), static_cast<int>(ring.size()), closed, false, dir.data());
    out.resize(ring.size());
    for (size_t i = 0; i < ring.size(); ++i) out[i] = ring[i] + dir[i] * d;
}

// Even-odd test: a ray from p towards +x flips the answer at each edge it crosses. An empty
// polygon gives false, as the loop does not run even though n - 1 wraps round.
bool InsideOrOn(Vec2 p, const std::vector<Vec2>& poly) {
    bool in = false;
    const size_t n = poly.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        Vec2 a = poly[i], b = poly[j];
        // On an edge (within a hair) counts as inside.
        Vec2 ab = b - a, ap = p - a;
        float len2 = ab.SqrLength();
        // The nearest point of the edge lies at t from 0 (a) to 1 (b). Two equal neighbouring
        // points make an edge of no length, where t stays 0 instead of dividing by zero.
        float t = len2 > 0 ? Clamp01((ap.x * ab.x + ap.y * ab.y) / len2) : 0;
        // The limit is a squared distance: 1e-8 means within 0.0001 units of the edge.
        if ((a + ab * t - p).SqrLength() < 1e-8f) return true;
        // The first half of the condition is false for a horizontal edge, which keeps the division
        // by b.y - a.y from being reached with zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

// Compares the points of the ring, not the edges between them. Points on the border count as
// covered, so two equal rings cover each other; the glow code has to break that tie.
bool CoveredBy(const std::vector<Vec2>& ring, const std::vector<Vec2>& by) {
    for (Vec2 p : ring)
        if (!InsideOrOn(p, by)) return false;
    return true;
}

// Reads and checks one polygon. Without geometry a stroke is returned before its band is built,
// while a fill is still triangulated, because a failure there is one of the errors to report.
ShapePart ReadPart(const json& j, LoadContext& ctx, bool geometry) {
    if (!j.is_object()) ctx.Fail("expected a polygon object");
    ShapePart part;
    int outlines = 0;
    std::vector<Vec2> pts;
    bool mirror = false;
    int segments = 32;
    for (auto& [k, v] : j.items())
        if (k != "points" && k != "circle" && k != "rect" && k != "color" && k != "edge" && k != "center" &&
            k != "stroke" && k != "closed" && k != "mirror" && k != "segments" && k != "colors") {
            LoadContext::Scope s(ctx, k);
            ctx.Fail("unknown key \"" + k +
                     "\" (a polygon has points, circle or rect; color or colors, edge, "
                     "center, stroke, closed, mirror, segments)");
        }
    // Read ahead of the outlines because the circle below needs the count. With points or a rect
    // it is checked but changes nothing.
    if (j.contains("segments")) {
        LoadContext::Scope s(ctx, "segments");
        if (!j["segments"].is_number_integer() || j["segments"].get<int>() < 3 ||
            j["segments"].get<int>() > 128)
            ctx.Fail("expected a whole number from 3 to 128");
        segments = j["segments"].get<int>();
    }
    if (j.contains("points")) {
        ++outlines;
        LoadContext::Scope s(ctx, "points");
        const json& a = j["points"];
        if (!a.is_array()) ctx.Fail("expected a list of points [[x, y], ...]");
        if (a.size() > kMaxPoints) ctx.Fail("more than " + std::to_string(kMaxPoints) + " points");
        for (size_t i = 0; i < a.size(); ++i) {
            LoadContext::Scope si(ctx, i);
            pts.push_back(ReadPoint(a[i], ctx));
        }
    }
    if (j.contains("circle")) {
        ++outlines;
        LoadContext::Scope s(ctx, "circle");
        float c[3];
        ReadFloats(j["circle"], ctx, c, 3, "[centre x, centre y, radius]");
        if (c[2] <= 0) ctx.Fail("the radius must be above 0");
        CheckInBox({c[0] - c[2], c[1] - c[2]}, {c[0] + c[2], c[1] + c[2]}, ctx);
        for (int i = 0; i < segments; ++i) {
            // Goes counter-clockwise from the rightmost point: 4 segments with radius 0.5 round
            // the origin give (0.5, 0), (0, 0.5), (-0.5, 0) and (0, -0.5).
            float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
            pts.push_back({c[0] + c[2] * std::cos(a), c[1] + c[2] * std::sin(a)});
        }
        // A gradient on a circle fades from here; an explicit "center" next to a circle is refused
        // further down.
        part.center = {c[0], c[1]};
    }
    if (j.contains("rect")) {
        ++outlines;
        LoadContext::Scope s(ctx, "rect");
        float r[4];
        ReadFloats(j["rect"], ctx, r, 4, "[left, bottom, right, top]");
        if (r[2] <= r[0] || r[3] <= r[1]) ctx.Fail("expected left < right and bottom < top");
        CheckInBox({r[0], r[1]}, {r[2], r[3]}, ctx);
        // Counter-clockwise from the bottom left corner, so the winding step below leaves it
        // alone.
        pts = {{r[0], r[1]}, {r[2], r[1]}, {r[2], r[3]}, {r[0], r[3]}};
    }
    // Counted rather than tested one by one, so that both a missing outline and two at once end up
    // here.
    if (outlines != 1) ctx.Fail("a polygon needs exactly one of \"points\", \"circle\" or \"rect\"");
    if (j.contains("color")) {
        LoadContext::Scope s(ctx, "color");
        part.color = ReadColor(j["color"], ctx);
    }
    if (j.contains("closed")) {
        LoadContext::Scope s(ctx, "closed");
        if (!j["closed"].is_boolean()) ctx.Fail("expected true or false");
        part.closed = j["closed"].get<bool>();
    }
    if (j.contains("mirror")) {
        LoadContext::Scope s(ctx, "mirror");
        if (!j["mirror"].is_boolean()) ctx.Fail("expected true or false");
        mirror = j["mirror"].get<bool>();
    }
    if (j.contains("stroke")) {
        LoadContext::Scope s(ctx, "stroke");
        part.stroke = Number(j["stroke"], ctx, "a width in unit-box units");
        if (part.stroke <= 0 || part.stroke > 0.5f) ctx.Fail("expected a width above 0 and at most 0.5");
        part.kind = ShapePart::Kind::Stroke;
    }
    // Has to come after the stroke, whose kind it checks before it sets its own.
    if (j.contains("edge")) {
        LoadContext::Scope s(ctx, "edge");
        if (part.kind == ShapePart::Kind::Stroke) ctx.Fail("a stroke has no gradient edge");
        part.edge = ReadColor(j["edge"], ctx);
        part.kind = ShapePart::Kind::Gradient;
    }
    if (j.contains("colors")) {
        LoadContext::Scope s(ctx, "colors");
        if (!j.contains("points")) ctx.Fail("\"colors\" go with \"points\", one colour per point");
        // The kind is settled by now, so anything but Fill means that "edge" or "stroke" was
        // given.
        if (j.contains("color") || part.kind != ShapePart::Kind::Fill)
            ctx.Fail("\"colors\" is a fill of its own: not with \"color\", \"edge\" or \"stroke\"");
        const json& a = j["colors"];
        // Compared before mirroring: the file gives colours for the points it lists, and the
        // mirror copies them along.
        if (!a.is_array() || a.size() != pts.size()) ctx.Fail("expected one colour per point");
        for (size_t i = 0; i < a.size(); ++i) {
            LoadContext::Scope si(ctx, i);
            part.colors.push_back(ReadColor(a[i], ctx));
        }
    }
    if (!part.closed && part.kind != ShapePart::Kind::Stroke) {
        LoadContext::Scope s(ctx, "closed");
        ctx.Fail("only a stroke may be open");
    }
    // Also checked before mirroring, so a closed half outline needs three points of its own.
    const size_t minPts = part.closed ? 3 : 2;
    if (pts.size() < minPts) {
        LoadContext::Scope s(ctx, "points");
        ctx.Fail("expected at least " + std::to_string(minPts) + " points");
    }
    if (mirror) {
        // Art is drawn as its right half; the mirror adds the left half in reverse order, so a
        // half outline from the top centre down to the bottom centre becomes the whole outline.
        const size_t half = pts.size();
        // Walks back from the last point to the first. The half (0, 0.5), (0.3, 0), (0, -0.5)
        // gains just (-0.3, 0): its two ends lie on the axis, and their mirror images would double
        // them.
        for (size_t i = half; i-- > 0;) {
            Vec2 m{-pts[i].x, pts[i].y};
            if (i + 1 == half && std::fabs(pts[i].x) < 1e-6f) continue;  // on the axis already
            if (i == 0 && std::fabs(pts[i].x) < 1e-6f) continue;
            pts.push_back(m);
            // Keeps one colour per point, the mirrored point taking that of its original.
            if (!part.colors.empty()) part.colors.push_back(part.colors[i]);
        }
    }
    // A negative area means clockwise. Closed outlines are turned counter-clockwise here so that
    // Offset pushes outwards and the area test for gradients sees a positive value. The colours
    // turn with the points, or they would land on the wrong corners. An open stroke keeps its
    // order.
    if (part.closed && geom::SignedArea2(pts.data(), static_cast<int>(pts.size())) < 0) {
        std::reverse(pts.begin(), pts.end());
        std::reverse(part.colors.begin(), part.colors.end());
    }
    part.ring = pts;

    // Without a given centre, the plain average of the points is used. It is not the centre of the
    // area: many points close together pull it towards them.
    if (part.kind == ShapePart::Kind::Gradient && !j.contains("circle")) {
        if (j.contains("center")) {
            LoadContext::Scope s(ctx, "center");
            part.center = ReadPoint(j["center"], ctx);
        } else {
            Vec2 sum{};
            for (Vec2 p : pts) sum += p;
            part.center = sum / static_cast<float>(pts.size());
        }
    } else if (j.contains("center")) {
        LoadContext::Scope s(ctx, "center");
        ctx.Fail("\"center\" belongs to a gradient (a polygon with \"edge\")");
    }

    if (part.kind == ShapePart::Kind::Stroke) {
        if (!geometry) return part;
        std::vector<Vec2> outer;
        Offset(pts, part.closed, part.stroke * 0.5f, outer);
        Offset(pts, part.closed, -part.stroke * 0.5f, part.inner);
        // From here on the ring of a stroke is its outer edge, half the width out from the line in
        // the file, and no longer that line itself.
        part.ring = outer;
        const int n = static_cast<int>(pts.size());
        // A closed band has a segment from the last point back to the first; an open one stops a
        // segment earlier.
        const int segs = part.closed ? n : n - 1;
        for (int i = 0; i < segs; ++i) {
            int a = i, b = (i + 1) % n;
            // Two triangles per segment, with the inner points numbered after the n outer ones.
            // For a closed ring of 4, the last segment has a = 3 and b = 0 and gives 3, 0, 4 and
            // 3, 4, 7.
            part.triangles.insert(part.triangles.end(), {a, b, n + b, a, n + b, n + a});
        }
    } else if (part.kind == ShapePart::Kind::Fill) {
        if (!geom::Triangulate(pts, part.triangles))
            ctx.Fail("the polygon cannot be filled: it has no area or its outline crosses itself");
    } else if (geom::SignedArea2(pts.data(), static_cast<int>(pts.size())) <= 1e-9f) {
        ctx.Fail("the polygon has no area");
    }
    return part;
}

}  // namespace

VectorShape VectorShape::Parse(std::string_view text, const std::string& file, bool geometry) {
    ShapeContext ctx;
    ctx.file = file;
    json j;
    // Not parse_error alone: a number past double range ("1e400") is an out_of_range.
    j = JsonText::Parse(text, file);
    if (!j.is_object()) ctx.Fail("expected an object with \"polygons\"");
    for (auto& [k, v] : j.items())
        if (k != "polygons" && k != "glow") {
            LoadContext::Scope s(ctx, k);
            ctx.Fail("unknown key \"" + k + "\" (a shape has \"polygons\" and an optional \"glow\")");
        }
    if (!j.contains("polygons") || !j["polygons"].is_array() || j["polygons"].empty()) {
        LoadContext::Scope s(ctx, "polygons");
        ctx.Fail("expected a non-empty list of polygons");
    }
    VectorShape shape;
    {
        // The scope closes with this block, so that errors in the glow are not reported under
        // "polygons".
        LoadContext::Scope s(ctx, "polygons");
        const json& a = j["polygons"];
        for (size_t i = 0; i < a.size(); ++i) {
            LoadContext::Scope si(ctx, i);
            shape.parts.push_back(ReadPart(a[i], ctx, geometry));
        }
    }
    if (j.contains("glow")) {
        LoadContext::Scope s(ctx, "glow");
        const json& g = j["glow"];
        if (!g.is_object() || !g.contains("color") || !g.contains("width"))
            ctx.Fail("expected {\"color\": [r, g, b, a], \"width\": w}");
        for (auto& [k, v] : g.items())
            if (k != "color" && k != "width") {
                LoadContext::Scope sk(ctx, k);
                ctx.Fail("unknown key \"" + k + "\" of a glow");
            }
        {
            LoadContext::Scope sk(ctx, "color");
            shape.glowColor = ReadColor(g["color"], ctx);
        }
        float width;
        {
            LoadContext::Scope sk(ctx, "width");
            width = Number(g["width"], ctx, "a width in unit-box units");
            if (width <= 0 || width > 0.5f) ctx.Fail("expected a width above 0 and at most 0.5");
        }
        // The glow has been checked by now. Its colour is already set, but hasGlow stays false and
        // there are no rings.
        if (!geometry) return shape;
        // Outlines inside another part's (the fill under a stroke, a cockpit) would only
        // brighten the halo where they overlap.
        std::vector<const ShapePart*> outlines;
        // Pointers into the parts hold because no part is added after this. Open strokes enclose
        // nothing and are left out.
        for (const ShapePart& p : shape.parts)
            if (p.closed) outlines.push_back(&p);
        for (size_t i = 0; i < outlines.size(); ++i) {
            bool covered = false;
            for (size_t k = 0; k < outlines.size() && !covered; ++k) {
                if (k == i) continue;
                // With two equal outlines 0 and 1, part 0 is not covered by 1 because 1 < 0 is
                // false, while part 1 is covered by 0. Without the tie-break each would hide the
                // other and neither would glow.
                bool inside = CoveredBy(outlines[i]->ring, outlines[k]->ring);
                // Two parts on one outline: the earlier one glows.
                if (inside && CoveredBy(outlines[k]->ring, outlines[i]->ring)) inside = k < i;
                covered = inside;
            }
            if (covered) continue;
            VectorShape::GlowRing ring;
            ring.inner = outlines[i]->ring;
            Offset(ring.inner, true, width, ring.outer);
            shape.glow.push_back(std::move(ring));
        }
        // Stays false for a shape made of open strokes alone, even when the file asks for a glow.
        shape.hasGlow = !shape.glow.empty();
    }
    if (!geometry) return shape;
    // Starts inside out, so the first point sets both corners. There is at least one part and each
    // has points, so these values do not survive.
    Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    auto grow = [&](const std::vector<Vec2>& pts) {
        for (Vec2 p : pts) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
    };
    for (const ShapePart& p : shape.parts) grow(p.ring);
    for (const VectorShape::GlowRing& g : shape.glow) grow(g.outer);
    // Done last, on the finished rings: for a stroke the directions belong to its two edges, not
    // to the line in the file.
    for (ShapePart& p : shape.parts) {
        const bool closed = p.kind != ShapePart::Kind::Stroke || p.closed;
        p.miter.resize(p.ring.size());
        geom::MiterDirections(p.ring.data(), static_cast<int>(p.ring.size()), closed, false, p.miter.data());
        if (p.kind != ShapePart::Kind::Stroke) continue;
        p.innerMiter.resize(p.inner.size());
        geom::MiterDirections(p.inner.data(), static_cast<int>(p.inner.size()), closed, false,
                              p.innerMiter.data());
    }
    shape.boundsMin = lo;
    shape.boundsMax = hi;
    return shape;
}

const VectorShape& VectorShape::Placeholder() {
    // Parsed on the first call and kept, so the returned reference stays valid for later callers.
    static const VectorShape shape = Parse(
        R"({"polygons": [{"points": [[0, 0.3], [-0.3, 0], [0, -0.3], [0.3, 0]], "color": [0.55, 0.6, 0.65, 0.9]}]})",
        "placeholder");
    return shape;
}

}  // namespace hd
