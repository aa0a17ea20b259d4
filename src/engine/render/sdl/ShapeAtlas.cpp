/*
 * Packs shapes into one render-target texture and remembers where each went. Begin comes first in
 * a frame: it makes, remakes or clears the texture, and only then do Find and Add give usable
 * results. Find looks a key up in a hash table; for an unknown key, Add reserves a rectangle on a
 * shelf and returns the placement at which the caller draws the shape. Keys that get no room are
 * remembered as refused, so they are not tried again until Drop empties the slots, shelves and
 * table together.
 */
#include "engine/render/sdl/ShapeAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace hd {

namespace {
// A slot is made at most this much taller than its shelf's content wastes.
constexpr float kShelfSlack = 1.3f;
// A full texture is cleared again at most this often: a crowd that does not fit keeps its
// remainder as geometry instead of redrawing the texture every frame.
constexpr int kFramesBetweenDrops = 120;
// Also the capacity reserved in Drop: Add stops at this count, so slots_ does not reallocate and
// Slot pointers hold until the next Drop.
constexpr size_t kMaxSlots = 4096;
// 8192, a power of two, because the probes wrap with a mask.
constexpr size_t kTableSize = 2 * kMaxSlots;
}  // namespace

// The watch keeps this object's address, so the destructor has to remove it.
ShapeAtlas::ShapeAtlas() {
    SDL_AddEventWatch(&ShapeAtlas::OnEvent, this);
}

ShapeAtlas::~ShapeAtlas() {
    SDL_DelEventWatch(&ShapeAtlas::OnEvent, this);
    if (texture_) SDL_DestroyTexture(texture_);
}

// SDL may call a watch from another thread, so it only sets the atomic flag; Begin does the work
// on the renderer.
int ShapeAtlas::OnEvent(void* self, SDL_Event* e) {
    if (e->type == SDL_RENDER_TARGETS_RESET || e->type == SDL_RENDER_DEVICE_RESET)
        static_cast<ShapeAtlas*>(self)->lost_ = true;
    return 0;
}

// A new size also gives a renderer marked unusable another try.
void ShapeAtlas::SetSize(int px) {
    if (px == size_) return;
    size_ = std::max(0, px);
    unusable_ = false;
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;  // the next Begin makes it at the new size
}

// Invalidates the Slot pointers handed out so far. It resets only the bookkeeping; Begin clears
// the pixels right after.
void ShapeAtlas::Drop() {
    slots_.clear();
    slots_.reserve(kMaxSlots);  // slots handed out in a frame stay where they are
    shelves_.clear();
    table_.assign(kTableSize, Entry{});
    entries_ = 0;
    nextY_ = 0;
    full_ = false;
    framesSinceDrop_ = 0;
}

bool ShapeAtlas::Make(const char** why) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0 ||
        (info.name && std::strcmp(info.name, "software") == 0) || !(info.flags & SDL_RENDERER_TARGETTEXTURE))
        return false;  // expected: no log line
    // The size asked for is cut to the driver's limits, 0 meaning none given: 2048 with a limit of
    // 1024 makes a side of 1024.
    side_ = size_;
    if (info.max_texture_width > 0) side_ = std::min(side_, info.max_texture_width);
    if (info.max_texture_height > 0) side_ = std::min(side_, info.max_texture_height);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, side_, side_);
    if (!texture_) {
        *why = "no render target for the shape atlas";
        return false;
    }
    // The source is not multiplied by its alpha again, as it is stored premultiplied: 0.5 at alpha
    // 0.5 over 0.2 gives 0.5 + 0.2 * 0.5 = 0.6.
    over_ = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                       SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                       SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    // Like SDL's own additive mode, the alpha below is kept.
    add_ = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD,
                                      SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
    // Setting add_ first only tests that the renderer accepts it; over_ is the mode left on the
    // texture.
    if (SDL_SetTextureBlendMode(texture_, add_) != 0 || SDL_SetTextureBlendMode(texture_, over_) != 0) {
        *why = "no premultiplied blending for the shape atlas";
        SDL_DestroyTexture(texture_);
        texture_ = nullptr;
        return false;
    }
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
    return true;
}

bool ShapeAtlas::Begin(SDL_Renderer* renderer, uint64_t contentRevision, float feather, const char** why) {
    *why = nullptr;
    if (renderer != renderer_) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = nullptr;
        renderer_ = renderer;
        unusable_ = false;
    }
    if (!renderer_ || size_ <= 0 || unusable_) return false;
    // Reads and clears the flag in one step, so a reset arriving after this is kept for the next
    // Begin.
    const bool lost = lost_.exchange(false);
    if (lost && texture_) {
        // After a device reset the texture is gone too: make it anew.
        SDL_DestroyTexture(texture_);
        texture_ = nullptr;
    }
    bool clear = false;
    if (!texture_) {
        if (!Make(why)) {
            unusable_ = true;
            return false;
        }
        clear = true;
    }
    ++framesSinceDrop_;
    if (clear || contentRevision != revision_ || feather != feather_ ||
        (full_ && framesSinceDrop_ > kFramesBetweenDrops)) {
        revision_ = contentRevision;
        feather_ = feather;
        Drop();
        // The caller's target is put back after the clear, but the draw colour and blend mode are
        // not.
        SDL_Texture* was = SDL_GetRenderTarget(renderer_);
        SDL_SetRenderTarget(renderer_, texture_);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        SDL_SetRenderTarget(renderer_, was);
        ++rebuilds_;
    }
    return true;
}

// For 100 pixels per unit, frexp gives m = 0.78125 and e = 7, so q = 3 and the class is 4 * 6 + 3
// = 27, whose scale is 2^6.75, about 107.6. Exactly 64 gives class 24, scale 64. The thresholds
// are 2^(-3/4), 2^(-1/2) and 2^(-1/4); a slot is thus shrunk by at most about 1.19 when drawn.
int ShapeAtlas::Bucket(float pixelsPerUnit) {
    // The class at or above: s in (2^((k-1)/4), 2^(k/4)] is class k.
    int e = 0;
    const float m = std::frexp(pixelsPerUnit, &e);  // s = m * 2^e, m in [0.5, 1)
    int q = m <= 0.5f ? 0 : m <= 0.59460356f ? 1 : m <= 0.70710678f ? 2 : m <= 0.84089642f ? 3 : 4;
    return 4 * (e - 1) + q;
}

float ShapeAtlas::BucketScale(int bucket) {
    return std::exp2(static_cast<float>(bucket) * 0.25f);
}

// Pass in bits 0 and 1, bucket in bits 2 to 7, the address above them.
uint64_t ShapeAtlas::Key(const void* shape, int bucket, Pass pass) {
    return (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(shape)) << 8) |
           (static_cast<uint64_t>(bucket & 63) << 2) | static_cast<uint64_t>(pass);
}

// Linear probing from the hashed position; a key already present gives its existing entry. Refused
// keys count towards the limit too. Keeping half the table empty is what ends the probe loops here
// and in Find, which must hash and step alike.
int* ShapeAtlas::Insert(uint64_t key) {
    if (table_.empty() || entries_ >= kTableSize / 2) return nullptr;
    const size_t mask = table_.size() - 1;
    size_t i = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 40) & mask;
    while (table_[i].key != 0 && table_[i].key != key) i = (i + 1) & mask;
    if (table_[i].key == 0) ++entries_;
    table_[i].key = key;
    return &table_[i].slot;
}

// Null with 'known' set means refused; null without it means the key was not tried since the last
// Drop.
const ShapeAtlas::Slot* ShapeAtlas::Find(const void* shape, int bucket, Pass pass, bool& known) const {
    known = false;
    if (table_.empty()) return nullptr;
    const uint64_t key = Key(shape, bucket, pass);
    const size_t mask = table_.size() - 1;
    size_t i = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 40) & mask;
    for (; table_[i].key != 0; i = (i + 1) & mask)
        if (table_[i].key == key) {
            known = true;
            return table_[i].slot >= 0 ? &slots_[static_cast<size_t>(table_[i].slot)] : nullptr;
        }
    return nullptr;
}

void ShapeAtlas::Refuse(const void* shape, int bucket, Pass pass) {
    if (int* e = Insert(Key(shape, bucket, pass))) *e = -1;
}

ShapeAtlas::Placement ShapeAtlas::Add(const void* shape, int bucket, Pass pass, Vec2 unitMin, Vec2 unitMax,
                                      float margin, int copies) {
    Placement p;
    if (!texture_) return p;
    if (full_ || bucket < 0 || bucket > 63) {
        Refuse(shape, bucket, pass);
        return p;
    }
    const float scale = BucketScale(bucket);
    const Vec2 size = (unitMax - unitMin) * scale;
    // Rounded up to whole pixels: one unit at scale 107.6 with a margin of 2 is 111.6, so 112.
    const int w = static_cast<int>(std::ceil(size.x + 2 * margin));
    const int h = static_cast<int>(std::ceil(size.y + 2 * margin));
    if (w <= 0 || h <= 0 || w > kMaxSlotSide || h > kMaxSlotSide) {
        Refuse(shape, bucket, pass);
        return p;
    }
    // The key is entered before room is sought: its -1 stands as a refusal if no shelf takes the
    // slot, and the slot's index replaces it on success.
    int* entry = Insert(Key(shape, bucket, pass));
    if (!entry) {
        full_ = true;
        return p;
    }
    *entry = -1;
    // One pixel of clear texture between slots: linear sampling at a quad's rim reads it.
    const int gw = w + 1, gh = h + 1;
    // The lowest shelf that fits wins; a slot 100 high may use shelves from 100 to about 130 high,
    // leaving taller ones to taller shapes.
    Shelf* best = nullptr;
    for (Shelf& s : shelves_)
        if (s.h >= gh && static_cast<float>(s.h) <= static_cast<float>(gh) * kShelfSlack &&
            s.x + gw <= side_ && (!best || s.h < best->h))
            best = &s;
    if (!best) {
        if (nextY_ + gh > side_ || gw > side_ || slots_.size() >= kMaxSlots) {
            full_ = true;
            return p;
        }
        // A new shelf is exactly as high as its first slot, and shelves stack downwards until
        // Drop.
        shelves_.push_back({nextY_, gh, 0});
        nextY_ += gh;
        best = &shelves_.back();
    }
    const int x = best->x, y = best->y;
    best->x += gw;

    // The rectangle grown to whole pixels around the shape's centre.
    const Vec2 c = (unitMin + unitMax) * 0.5f;
    // The unit rectangle grows with the rounding, so the scale stays exact: 112 pixels at 107.6
    // per unit cover 0.52 on each side of the centre.
    const Vec2 half{static_cast<float>(w) * 0.5f / scale, static_cast<float>(h) * 0.5f / scale};
    const float inv = 1.0f / static_cast<float>(side_);
    Slot s;
    s.uv = {static_cast<float>(x) * inv, static_cast<float>(y) * inv, static_cast<float>(w) * inv,
            static_cast<float>(h) * inv};
    s.unitMin = c - half;
    s.unitMax = c + half;
    s.copies = copies;
    slots_.push_back(s);
    *entry = static_cast<int>(slots_.size()) - 1;
    p.slot = &slots_.back();
    // Puts the shape's centre in the middle of the slot. The y sign differs because unit y points
    // up and texture y down.
    p.origin = {static_cast<float>(x) + static_cast<float>(w) * 0.5f - c.x * scale,
                static_cast<float>(y) + static_cast<float>(h) * 0.5f + c.y * scale};
    p.scale = scale;
    return p;
}

}  // namespace hd
