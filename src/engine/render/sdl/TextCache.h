#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace hd {

// Text drawn once into a texture and kept while it is used. Glyphs are rendered white and
// tinted when drawn (colour and alpha modulation), so a colour change or a fade costs no new
// texture. Lookups of known text do not allocate; entries unused for a few seconds are dropped
// (score counters would otherwise pile up textures).
//
// Given a box, a text that would run out of it is broken into lines at its spaces where the box
// is tall enough, and otherwise drawn smaller, down to kFloorShare of its size.
class TextCache {
public:
    enum class Align { Left, Center, Right };
    static constexpr float kFloorShare = 0.6f;
    struct Entry {
        SDL_Texture* texture = nullptr;  // null: nothing to draw (empty or unrenderable text)
        int w = 0, h = 0;
    };

    TextCache() = default;
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Fonts for regular and bold text. False (and text draws nothing) when they cannot be opened.
    bool Open(SDL_Renderer* renderer, const std::string& regularFont, const std::string& boldFont);
    // pixelSize is clamped to 4..400. A box of boxW x boxH pixels (0: unbounded) fits the text
    // into it as said above.
    const Entry& Get(const std::string& text, int pixelSize, bool bold, Align align, int boxW = 0,
                     int boxH = 0);
    // Frame bookkeeping: drops entries unused for 'maxIdleFrames' frames.
    void EndFrame(int maxIdleFrames = 600);
    size_t TextureCount() const;
    const std::string& Error() const { return error_; }

private:
    struct Variant {
        int size;
        bool bold;
        Align align;
        int boxW, boxH;
        Entry entry;
        long long lastUse;
    };
    struct FontKey {
        int size;
        bool bold;
    };
    TTF_Font* Font(int size, bool bold);
    Entry Render(const std::string& text, int size, bool bold, Align align, int boxW, int boxH);
    // `text` broken at spaces into lines no wider than boxW (a word wider stays whole) in
    // `out`; its size in pixels with this font.
    static void Wrap(TTF_Font* font, const std::string& text, int boxW, std::string& out, int& w, int& h);
    void Clear();

    SDL_Renderer* renderer_ = nullptr;
    std::string regular_, bold_;
    bool ttfStarted_ = false;
    std::unordered_map<std::string, std::vector<Variant>> entries_;
    std::vector<std::pair<FontKey, TTF_Font*>> fonts_;
    long long frame_ = 0;
    std::string error_;
};

}  // namespace hd
