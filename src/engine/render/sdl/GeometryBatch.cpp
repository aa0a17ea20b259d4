/*
 * Gathers triangles in one vertex and one index array and hands them to SDL in a single call for
 * as long as blend mode and texture stay the same. Begin comes first and drops anything pending; a
 * state change flushes by itself, but the last triangles need a closing Flush. The feathering
 * methods append a transparent rim to vertices already in the batch, and Clip rewrites what was
 * added since two marks. Indices and marks count from the last Flush, so they must not be kept
 * across one.
 */
#include "engine/render/sdl/GeometryBatch.h"

namespace hd {

void GeometryBatch::Begin(SDL_Renderer* renderer) {
    // The driver name is asked for when the renderer changes and the answer kept for later frames.
    // A null renderer or a failed query counts as not software.
    if (renderer != renderer_) {
        SDL_RendererInfo info;
        software_ = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && info.name &&
                    SDL_strcmp(info.name, "software") == 0;
    }
    renderer_ = renderer;
    vertices_.clear();
    indices_.clear();
    calls_ = 0;
    blend_ = SDL_BLENDMODE_BLEND;
    texture_ = nullptr;
    SDL_SetRenderDrawBlendMode(renderer_, blend_);
}

void GeometryBatch::SetTextured(SDL_BlendMode mode, SDL_Texture* texture) {
    if (mode == blend_ && texture == texture_) return;
    // Pending triangles must go out before the new state is stored, since Flush draws with blend_
    // and texture_.
    Flush();
    blend_ = mode;
    texture_ = texture;
    if (!texture_) SDL_SetRenderDrawBlendMode(renderer_, blend_);
}

void GeometryBatch::Flush() {
    if (!indices_.empty() && renderer_) {
        if (software_ && !texture_) SeparateFalseRectangles();
        if (texture_) SDL_SetTextureBlendMode(texture_, blend_);
        SDL_RenderGeometry(renderer_, texture_, vertices_.data(), VertexCount(), indices_.data(),
                           IndexCount());
        ++calls_;
    }
    vertices_.clear();
    indices_.clear();
}

// Puts a zero-area triangle between two neighbours that SDL's software renderer could take for a
// rectangle, so that they no longer follow each other. Corners (0,0), (10,0), (10,5), (3,5) have
// three columns and two rows: not a rectangle, so they are separated. With (0,5) as the last
// corner there are two of each, and the pair stays together under plain blending.
void GeometryBatch::SeparateFalseRectangles() {
    auto same = [](const SDL_Color& a, const SDL_Color& b) {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    };
    separated_.clear();
    const size_t n = indices_.size();
    for (size_t t = 0; t + 2 < n; t += 3) {
        if (t >= 3) {
            const int* p = &indices_[t - 3];
            const int* q = &indices_[t];
            int shared = 0, other = -1;
            for (int i = 0; i < 3; ++i) {
                bool in = q[i] == p[0] || q[i] == p[1] || q[i] == p[2];
                shared += in ? 1 : 0;
                if (!in) other = q[i];
            }
            if (shared == 2) {
                int corners[4] = {p[0], p[1], p[2], other};
                const SDL_Vertex& v0 = vertices_[static_cast<size_t>(corners[0])];
                bool uniform = true, aligned = false;
                float xs[4], ys[4];
                for (int i = 0; i < 4; ++i) {
                    const SDL_Vertex& v = vertices_[static_cast<size_t>(corners[i])];
                    uniform = uniform && same(v.color, v0.color);
                    xs[i] = v.position.x;
                    ys[i] = v.position.y;
                }
                int distinctX = 0, distinctY = 0;
                for (int i = 0; i < 4; ++i) {
                    bool newX = true, newY = true;
                    for (int j = 0; j < i; ++j) {
                        newX = newX && xs[j] != xs[i];
                        newY = newY && ys[j] != ys[i];
                    }
                    distinctX += newX ? 1 : 0;
                    distinctY += newY ? 1 : 0;
                }
                aligned = distinctX < 4 || distinctY < 4;
                // Exactly two columns and two rows: a real rectangle, which SDL may fill.
                const bool rectangle = distinctX == 2 && distinctY == 2;
                // Its rectangle fill also ignores the blend mode: only plain blending may use it.
                if (uniform && aligned && (!rectangle || blend_ != SDL_BLENDMODE_BLEND))
                    separated_.insert(separated_.end(), {p[0], p[0], p[0]});
            }
        }
        separated_.insert(separated_.end(), {indices_[t], indices_[t + 1], indices_[t + 2]});
    }
    indices_.swap(separated_);
}

// Gives each of the n vertices from 'first' a copy moved out by 'width' with alpha 0, then joins
// both rows with two triangles per edge, so the colour fades to nothing. Four points make 8
// triangles when closed and 6 when open.
void GeometryBatch::Feather(int first, int n, bool closed, const Vec2* dirs, float width) {
    if (n < 2 || width <= 0) return;
    const int outer = VertexCount();
    for (int i = 0; i < n; ++i) {
        SDL_Vertex v = vertices_[static_cast<size_t>(first + i)];
        v.position.x += dirs[i].x * width;
        v.position.y += dirs[i].y * width;
        v.color.a = 0;
        vertices_.push_back(v);
    }
    const int segs = closed ? n : n - 1;
    for (int i = 0; i < segs; ++i) {
        int j = (i + 1) % n;
        AddTriangle(first + i, first + j, outer + j);
        AddTriangle(first + i, outer + j, outer + i);
    }
}

// Does the same as Feather for directions in another space: mx and my are the images of its x and
// y axes. With mx (0,2) and width 1.5, direction (1,0) moves the vertex by (0,3).
void GeometryBatch::FeatherMapped(int first, int n, bool closed, const Vec2* dirs, Vec2 mx, Vec2 my,
                                  float width) {
    if (n < 2 || width <= 0) return;
    const int outer = VertexCount();
    mx = mx * width;
    my = my * width;
    vertices_.resize(vertices_.size() + static_cast<size_t>(n));
    // Taken after the resize, which may move the array.
    SDL_Vertex* v = vertices_.data();
    for (int i = 0; i < n; ++i) {
        SDL_Vertex o = v[first + i];
        o.position.x += mx.x * dirs[i].x + my.x * dirs[i].y;
        o.position.y += mx.y * dirs[i].x + my.y * dirs[i].y;
        o.color.a = 0;
        v[outer + i] = o;
    }
    const int segs = closed ? n : n - 1;
    const size_t at = indices_.size();
    indices_.resize(at + 6 * static_cast<size_t>(segs));
    int* t = indices_.data() + at;
    for (int i = 0; i < segs; ++i, t += 6) {
        const int j = i + 1 == n ? 0 : i + 1;
        t[0] = first + i;
        t[1] = first + j;
        t[2] = outer + j;
        t[3] = first + i;
        t[4] = outer + j;
        t[5] = outer + i;
    }
}

void GeometryBatch::Truncate(int vertexMark, int indexMark) {
    vertices_.resize(static_cast<size_t>(vertexMark));
    indices_.resize(static_cast<size_t>(indexMark));
}

namespace {
SDL_Vertex Lerp(const SDL_Vertex& a, const SDL_Vertex& b, float t) {
    auto mix = [t](Uint8 x, Uint8 y) {
        return static_cast<Uint8>(static_cast<float>(x) +
                                  (static_cast<float>(y) - static_cast<float>(x)) * t + 0.5f);
    };
    SDL_Vertex v;
    v.position = {a.position.x + (b.position.x - a.position.x) * t,
                  a.position.y + (b.position.y - a.position.y) * t};
    v.color = {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b),
               mix(a.color.a, b.color.a)};
    v.tex_coord = {0, 0};
    return v;
}

// Sutherland-Hodgman against one plane; a triangle clipped by up to 8 planes has at most 11
// corners, so fixed arrays do.
constexpr int kMaxPoly = 16;
// Keeps the side where normal · position + offset is 0 or more. With normal (1,0) and offset -5,
// an edge from x = 2 to x = 10 has distances -3 and 5, so it is cut at t = -3 / -8 = 0.375, which
// is x = 5.
int ClipPoly(const SDL_Vertex* in, int n, const HalfPlane& h, SDL_Vertex* out) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const SDL_Vertex& a = in[i];
        const SDL_Vertex& b = in[(i + 1) % n];
        float da = h.normal.x * a.position.x + h.normal.y * a.position.y + h.offset;
        float db = h.normal.x * b.position.x + h.normal.y * b.position.y + h.offset;
        if (da >= 0 && m < kMaxPoly) out[m++] = a;
        // The two distances lie on different sides here, so their difference is never 0.
        if ((da >= 0) != (db >= 0) && m < kMaxPoly) out[m++] = Lerp(a, b, da / (da - db));
    }
    return m;
}
}  // namespace

// Each set of planes bounds one convex region, and a triangle is clipped against each set
// separately. The result is the sum of the pieces, so where regions overlap the triangle is drawn
// more than once. With no sets, everything since the marks is removed.
void GeometryBatch::Clip(int vertexMark, int indexMark, const HalfPlane* planes, int sets, int planesPerSet) {
    scratch_.clear();
    // Corners are copied out by value first, because Truncate drops the vertices they index.
    for (size_t i = static_cast<size_t>(indexMark); i < indices_.size(); ++i)
        scratch_.push_back(vertices_[static_cast<size_t>(indices_[i])]);
    Truncate(vertexMark, indexMark);
    SDL_Vertex bufA[kMaxPoly], bufB[kMaxPoly];
    for (int s = 0; s < sets; ++s) {
        const HalfPlane* set = planes + s * planesPerSet;
        for (size_t t = 0; t + 2 < scratch_.size(); t += 3) {
            int n = 3;
            bufA[0] = scratch_[t];
            bufA[1] = scratch_[t + 1];
            bufA[2] = scratch_[t + 2];
            SDL_Vertex* cur = bufA;
            SDL_Vertex* next = bufB;
            for (int p = 0; p < planesPerSet && n >= 3; ++p) {
                n = ClipPoly(cur, n, set[p], next);
                std::swap(cur, next);
            }
            if (n < 3) continue;
            int base = VertexCount();
            for (int k = 0; k < n; ++k) vertices_.push_back(cur[k]);
            // A clipped triangle stays convex, so a fan from its first corner covers it: five
            // corners give (0,1,2), (0,2,3) and (0,3,4).
            for (int k = 1; k + 1 < n; ++k) AddTriangle(base, base + k, base + k + 1);
        }
    }
}

}  // namespace hd
