#pragma once
#include <SDL.h>

#include <vector>

#include "core/Math.h"

namespace hd {

// A side of a line a point must be on to be kept: dot(normal, p) + offset >= 0 (screen pixels).
struct HalfPlane {
    Vec2 normal;
    float offset = 0;
};

// Coloured triangles waiting for one SDL_RenderGeometry call. Consecutive draws with the same
// blend mode share a call; the buffers are kept between frames, so a warm frame allocates
// nothing. Coordinates are render pixels of the current viewport.
class GeometryBatch {
public:
    void Begin(SDL_Renderer* renderer);
    // Flushes first when the mode changes.
    void SetBlend(SDL_BlendMode mode) { SetTextured(mode, nullptr); }
    // Triangles that take their colour from 'texture' (times the vertex colour), blended by
    // 'mode' as the texture's own blend mode.
    void SetTextured(SDL_BlendMode mode, SDL_Texture* texture);
    void Flush();

    int VertexCount() const { return static_cast<int>(vertices_.size()); }
    int IndexCount() const { return static_cast<int>(indices_.size()); }
    int AddVertex(Vec2 p, SDL_Color c) {
        vertices_.push_back(SDL_Vertex{{p.x, p.y}, c, {0, 0}});
        return static_cast<int>(vertices_.size()) - 1;
    }
    void AddTriangle(int a, int b, int c) {
        indices_.push_back(a);
        indices_.push_back(b);
        indices_.push_back(c);
    }
    // n vertices of one colour at once.
    void AddVertices(const Vec2* p, int n, SDL_Color c) {
        const size_t at = vertices_.size();
        vertices_.resize(at + static_cast<size_t>(n));
        SDL_Vertex* v = vertices_.data() + at;
        for (int i = 0; i < n; ++i) v[i] = SDL_Vertex{{p[i].x, p[i].y}, c, {0, 0}};
    }
    // A textured quad, corners in order around it, with their texture coordinates.
    void AddQuad(const Vec2* p, const SDL_FPoint* uv, SDL_Color c) {
        const int base = VertexCount();
        vertices_.resize(vertices_.size() + 4);
        SDL_Vertex* v = vertices_.data() + base;
        for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{{p[i].x, p[i].y}, c, uv[i]};
        const size_t at = indices_.size();
        indices_.resize(at + 6);
        int* t = indices_.data() + at;
        t[0] = base;
        t[1] = base + 1;
        t[2] = base + 2;
        t[3] = base;
        t[4] = base + 2;
        t[5] = base + 3;
    }
    // Index triples into the vertices from `base`.
    void AddTriangles(int base, const int* tri, size_t count) {
        const size_t at = indices_.size();
        indices_.resize(at + count);
        int* out = indices_.data() + at;
        for (size_t i = 0; i < count; ++i) out[i] = base + tri[i];
    }
    // A band along a ring of 'n' vertices starting at 'first' (already added), each pushed by
    // dirs[i] * width pixels, fading to alpha 0: the feathered edge that keeps polygons smooth.
    void Feather(int first, int n, bool closed, const Vec2* dirs, float width);
    // The same with directions given in another space and taken into pixels by the linear map
    // (mx, my): dirs[i].x * mx + dirs[i].y * my.
    void FeatherMapped(int first, int n, bool closed, const Vec2* dirs, Vec2 mx, Vec2 my, float width);
    // Keeps only the parts of the triangles added since the marks inside every plane of one of
    // the 'sets' (each a convex region of 'planesPerSet' planes); the union over sets is kept.
    void Clip(int vertexMark, int indexMark, const HalfPlane* planes, int sets, int planesPerSet);
    // Drops everything added since the marks.
    void Truncate(int vertexMark, int indexMark);

    // Total SDL_RenderGeometry calls since Begin (for tests and statistics).
    int Calls() const { return calls_; }

private:
    // SDL's software renderer draws two triangles in a row that share two corners, have one
    // colour and line up with the axes as one rectangle, and its test accepts pairs that are
    // not one; the rectangle also loses the blend mode. A zero-area triangle between such a
    // pair keeps them triangles.
    void SeparateFalseRectangles();

    SDL_Renderer* renderer_ = nullptr;
    bool software_ = false;
    std::vector<int> separated_;
    SDL_BlendMode blend_ = SDL_BLENDMODE_BLEND;
    SDL_Texture* texture_ = nullptr;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<SDL_Vertex> scratch_;  // the triangles being clipped, unindexed
    int calls_ = 0;
};

inline SDL_Color ToColor(const Rgba& c) {
    auto b = [](float v) { return static_cast<Uint8>(Clamp01(v) * 255.0f + 0.5f); };
    return SDL_Color{b(c.r), b(c.g), b(c.b), b(c.a)};
}
inline Rgba Tint(const Rgba& a, const Rgba& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace hd
