#pragma once
#include <SDL.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/Math.h"
#include "engine/reflect/Name.h"
#include "engine/render/DrawList.h"
#include "engine/render/sdl/GeometryBatch.h"
#include "engine/render/sdl/Letterbox.h"
#include "engine/render/sdl/ShapeAtlas.h"
#include "engine/render/sdl/ShapeLibrary.h"
#include "engine/render/sdl/TextCache.h"

namespace hd {

class World;
class GameObject;
class Canvas;
class SpriteRenderer;
class ParticleEmitter;
class LineRenderer;
class TrailRenderer;
class Image;
class Text;
class Slider;
class Button;
struct Rect;

// Draws a world with SDL_Renderer after its frame: the world through the main camera (sprites
// from vector shapes, particles, lines, trails, in DrawList order), then every interface canvas
// in screen space. It only reads the world. Shapes and text are prepared once and cached, the
// vertex buffers are reused: an unchanged scene draws without allocating.
class SdlRenderer {
public:
    // Text of this reference size and above is set in bold (titles).
    static constexpr float kBoldFromSize = 60.0f;

    explicit SdlRenderer(SDL_Renderer* renderer);
    // The font files for LoadContent; unset, it asks fontconfig (FindInterfaceFonts).
    void UseFonts(const std::string& regular, const std::string& bold);
    // Reads <contentDir>/shapes and opens the fonts. Problems are logged at the first Draw.
    void LoadContent(const std::string& contentDir);
    // False when the fonts would not open: labels would not be drawn.
    bool FontsOk() const { return fontsOk_; }
    const std::string& FontError() const { return text_.Error(); }
    ShapeLibrary& Shapes() { return shapes_; }
    // The accent of interface controls (the game's colour scheme); kept until set again.
    void SetInterfaceColour(Rgba c) { scheme_ = c; }

    // One frame into 'area' of the current target (the play area; the rest is cleared to the
    // bar colour). World::ScreenSize() should be the area's size: pointer positions and
    // interface rectangles are in those pixels.
    void Draw(World& world, const Letterbox& area);
    // After Draw, the interface of another world over the same area (controls kept apart from
    // the world they control). Its ScreenSize() should be the area's size too.
    void DrawOverlay(World& overlay);

    struct Stats {
        int items = 0;           // world drawables
        int geometryCalls = 0;   // SDL_RenderGeometry calls
        int texts = 0;           // text textures copied
        int atlasQuads = 0;      // sprite passes copied from the shape atlas
        int atlasSlotsMade = 0;  // shapes drawn into it this frame
        int spriteGeometry = 0;  // sprite passes drawn as geometry
    };
    const Stats& LastStats() const { return stats_; }
    size_t TextTextureCount() const { return text_.TextureCount(); }
    // The side of the shape atlas's texture (0: none, every shape drawn as geometry).
    void SetAtlasSize(int px) { atlas_.SetSize(px); }
    const ShapeAtlas& Atlas() const { return atlas_; }

private:
    // Unit box (y up) to render pixels: p = origin + x * ax + y * ay.
    struct Affine {
        Vec2 origin, ax, ay;
        Vec2 operator()(Vec2 u) const { return origin + ax * u.x + ay * u.y; }
        bool Mirrored() const { return ax.x * ay.y - ax.y * ay.x > 0; }
    };
    struct View {
        Vec2 center;
        float ppu = 1;  // pixels per world unit
        Vec2 half;      // half the area in pixels
        Vec2 ToScreen(Vec3 w) const {
            return {half.x + (w.x - center.x) * ppu, half.y - (w.y - center.y) * ppu};
        }
    };

    const VectorShape& ShapeOrPlaceholder(World& world, const std::string& name);
    // The same for a name field: looked up once per name (names are interned), not hashed per draw.
    const VectorShape& ShapeOf(World& world, const Name& name);
    // When `a` only turns (or mirrors) and scales alike along both axes: the turn, as unit pixel
    // directions of the unit box's x and y. Feather directions of the unit box then need only it.
    struct Turn {
        Vec2 x, y;
        bool mirrored = false;
        bool ok = false;
    };
    static Turn TurnOf(const Affine& a);
    // Feathers a ring of n vertices from `base`: through the turn when there is one (its
    // directions reversed for an inner edge), else from the pixels in pts_.
    void FeatherRing(int base, int n, bool closed, bool flip, const std::vector<Vec2>& unitDirs,
                     const Turn& t);
    // A sprite's shape and pixel transform, made once for both passes of its run.
    struct SpriteDraw {
        const VectorShape* shape = nullptr;
        Affine a;
        bool visible = false;
        const ShapeAtlas::Slot* glow = nullptr;  // in the atlas, else drawn as geometry
        const ShapeAtlas::Slot* body = nullptr;
    };
    void PrepareSprite(World& world, const SpriteRenderer& s, SpriteDraw& d);
    // Before the frame: the atlas slots of every sprite that can be copied from one, drawing
    // the missing ones into it.
    void PrepareAtlas(World& world, const std::vector<DrawItem>& items);
    const ShapeAtlas::Slot* AtlasSlot(const VectorShape& s, int bucket, ShapeAtlas::Pass pass);
    void DrawQuad(const ShapeAtlas::Slot& slot, const Affine& a, const Rgba& tint);
    bool Visible(const VectorShape& s, const Affine& a) const;
    void DrawGlow(const VectorShape& s, const Affine& a, const Rgba& tint);
    void DrawBody(const VectorShape& s, const Affine& a, const Rgba& tint);
    void DrawRing(const Vec2* pts, int n, bool closed, SDL_Color color, bool flip, float feather);
    void DrawDot(Vec2 c, float radius, const Rgba& color);
    void DrawBand(int n, float feather);  // from pts_, halfWidths_, colors_

    void DrawParticles(World& world, const ParticleEmitter& p);
    void DrawLine(const LineRenderer& l);
    void DrawTrail(const TrailRenderer& t);

    void DrawInterface(World& world);
    void DrawElement(World& world, GameObject& obj, Vec2 screenToArea);
    void DrawImage(World& world, const Image& img, const Rect& rect);
    void DrawText(const Text& label, const Rect& rect, float pixelsPerRef);
    void DrawSlider(const Slider& s, const Rect& rect);
    void DrawButtonFrame(World& world, const Button& b, const Rect& rect, bool hasImage);
    void FillRect(const Rect& r, const Rgba& c);
    void StrokeRect(const Rect& r, float width, const Rgba& c);
    Affine RectAffine(const Rect& r) const;

    SDL_Renderer* renderer_;
    ShapeLibrary shapes_;
    TextCache text_;
    bool fontsOk_ = false;
    std::string regularFont_, boldFont_;
    std::vector<std::string> pendingLog_;
    std::unordered_set<std::string> warnedShapes_;
    std::unordered_map<const std::string*, const VectorShape*> shapeCache_;  // by interned name
    uint64_t shapeCacheRevision_ = ~uint64_t{0};
    std::vector<SpriteDraw> sprites_;  // by draw item, room kept between frames
    ShapeAtlas atlas_;
    bool atlasOn_ = false;
    bool atlasTarget_ = false;  // drawing into the atlas
    SDL_Texture* frameTarget_ = nullptr;
    bool atlasWarned_ = false;
    GeometryBatch batch_;
    DrawList list_;
    View view_;
    Vec2 area_;
    Rgba scheme_{1, 1, 1, 1};  // the interface colour, given by the game
    float feather_ = 1.2f;     // pixels of soft edge
    std::vector<Vec2> pts_, dirs_, dirs2_;
    std::vector<float> halfWidths_;
    std::vector<SDL_Color> colors_;
    std::vector<Vec3> worldPts_;
    std::vector<Canvas*> canvases_;
    Stats stats_;
};

}  // namespace hd
