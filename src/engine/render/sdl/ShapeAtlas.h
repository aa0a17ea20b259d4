#pragma once
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/Math.h"

namespace hd {

// Shapes drawn once into one texture, at a few sizes, so that each sprite afterwards is a single
// textured quad: the vertex work of a shape's outlines and soft edges is paid once per shape and
// size instead of every frame. The texture holds premultiplied colour. Slots live until the
// texture is dropped: when the renderer loses its targets, when the shapes or the edge width
// change, or (at most every few seconds) after it filled up; until then a shape without a slot
// is drawn as geometry.
class ShapeAtlas {
public:
    // What a slot holds: the additive halo, a body drawn over what is below, or an additive body.
    enum class Pass : uint8_t { Glow, Body, AddedBody };
    struct Slot {
        SDL_FRect uv;           // normalised texture coordinates of the slot
        Vec2 unitMin, unitMax;  // the unit box rectangle it covers (y up)
        int copies = 1;         // added light kept at 1 / copies, its quad added that often
    };
    static constexpr int kDefaultSize = 2048;
    static constexpr int kMaxSlotSide = 256;  // larger art (bosses, backdrops) stays geometry
    static constexpr int kMaxCopies = 6;

    ShapeAtlas();
    ~ShapeAtlas();
    ShapeAtlas(const ShapeAtlas&) = delete;
    ShapeAtlas& operator=(const ShapeAtlas&) = delete;

    // The texture's side in pixels; 0 turns the atlas off. Applied at the next Begin.
    void SetSize(int px);
    // At the start of a frame. False when there is no atlas for this renderer (the software
    // renderer, no render targets, no premultiplied blending, or off); 'why' then says why
    // when it is worth a log line, once.
    bool Begin(SDL_Renderer* renderer, uint64_t contentRevision, float feather, const char** why);
    SDL_Texture* Texture() const { return texture_; }
    // Blend modes for premultiplied colour: over what is below, and added to it.
    SDL_BlendMode OverMode() const { return over_; }
    SDL_BlendMode AddMode() const { return add_; }

    // Size classes of a quarter octave: a shape is drawn from the class at or just above its size.
    static int Bucket(float pixelsPerUnit);
    static float BucketScale(int bucket);

    // The slot made for the key; 'known' also tells a key refused before (drawn as geometry).
    const Slot* Find(const void* shape, int bucket, Pass pass, bool& known) const;
    // Remembers that the key is drawn as geometry, until the texture is dropped.
    void Refuse(const void* shape, int bucket, Pass pass);
    // Room for a new slot covering the unit rectangle at the bucket's scale plus 'margin' pixels
    // on every side, and where in the texture to draw it (the pixel of unit (0, 0) and pixels
    // per unit). No slot (and the key refused) when it is too large or the texture is full.
    struct Placement {
        const Slot* slot = nullptr;
        Vec2 origin;  // pixel of unit (0, 0)
        float scale = 1;
    };
    Placement Add(const void* shape, int bucket, Pass pass, Vec2 unitMin, Vec2 unitMax, float margin,
                  int copies = 1);

    int SlotCount() const { return static_cast<int>(slots_.size()); }
    bool Full() const { return full_; }
    // Times the texture was cleared and its slots dropped (tests and statistics).
    int Rebuilds() const { return rebuilds_; }

private:
    static int OnEvent(void* self, SDL_Event* e);
    void Drop();
    bool Make(const char** why);
    static uint64_t Key(const void* shape, int bucket, Pass pass);
    // The entry's slot for a new key; null when the table is at its limit.
    int* Insert(uint64_t key);

    struct Shelf {
        int y, h, x;
    };
    struct Entry {
        uint64_t key = 0;  // 0: empty (no shape lives at address 0)
        int slot = -1;
    };
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_BlendMode over_ = SDL_BLENDMODE_INVALID, add_ = SDL_BLENDMODE_INVALID;
    int size_ = kDefaultSize, side_ = 0;
    bool unusable_ = false;  // this renderer cannot have one
    bool full_ = false;
    int framesSinceDrop_ = 0;
    int rebuilds_ = 0;
    uint64_t revision_ = ~uint64_t{0};
    float feather_ = -1;
    std::atomic<bool> lost_{false};
    std::vector<Slot> slots_;
    std::vector<Entry> table_;  // open addressing, a power of two, at most half full
    size_t entries_ = 0;
    std::vector<Shelf> shelves_;
    int nextY_ = 0;
};

}  // namespace hd
