/*
 * Turns strings into white textures and keeps them for reuse. Get looks for a variant with the
 * same text, size, weight, alignment and box; on a miss, Render picks a font through Font, shrinks
 * and breaks the text with Wrap until it fits, and uploads the result. EndFrame advances the frame
 * counter that Get stamps on variants, and now and then destroys those left idle. Open has to come
 * first, and the renderer must outlive the cached textures.
 */
#include "engine/render/sdl/TextCache.h"

#include <algorithm>

namespace hd {

namespace {
constexpr size_t kMaxFonts = 48;  // fitting tries a few sizes below the asked one
const TextCache::Entry kNothing{};
}  // namespace

// Fonts are closed before TTF_Quit, which must come last.
TextCache::~TextCache() {
    Clear();
    for (auto& f : fonts_) TTF_CloseFont(f.second);
    fonts_.clear();
    if (ttfStarted_) TTF_Quit();
}

void TextCache::Clear() {
    for (auto& [text, variants] : entries_)
        for (auto& v : variants)
            if (v.entry.texture) SDL_DestroyTexture(v.entry.texture);
    entries_.clear();
}

bool TextCache::Open(SDL_Renderer* renderer, const std::string& regularFont, const std::string& boldFont) {
    renderer_ = renderer;
    regular_ = regularFont;
    bold_ = boldFont;
    if (!ttfStarted_) {
        if (TTF_Init() != 0) {
            error_ = std::string("cannot start SDL_ttf: ") + TTF_GetError();
            return false;
        }
        ttfStarted_ = true;
    }
    // Opening one regular size shows at once whether the font file works; a bad bold file is not
    // reported, as Font falls back to regular.
    if (!Font(32, false)) return false;
    return true;
}

// The pointer stays valid until a later call evicts that font, so it should not be stored.
TTF_Font* TextCache::Font(int size, bool bold) {
    for (auto& f : fonts_)
        if (f.first.size == size && f.first.bold == bold) return f.second;
    if (!ttfStarted_) return nullptr;
    const std::string& path = bold ? bold_ : regular_;
    TTF_Font* font = TTF_OpenFont(path.c_str(), size);
    if (!font && bold) font = TTF_OpenFont(regular_.c_str(), size);  // regular stands in for bold
    if (!font) {
        // Only the first failure is kept.
        if (error_.empty()) error_ = "cannot open the font " + path + ": " + TTF_GetError();
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    if (fonts_.size() >= kMaxFonts) {
        // Sizes follow the window size; after many resizes the oldest are no longer used.
        TTF_CloseFont(fonts_.front().second);
        fonts_.erase(fonts_.begin());
    }
    fonts_.push_back({{size, bold}, font});
    return font;
}

// Greedy filling: "one two three" becomes "one two" and "three" when only the first two words fit
// boxW. A boxW of 0 breaks at '\n' only. A single word wider than the box keeps its own line, and
// w then exceeds boxW, which makes Render try a smaller size.
void TextCache::Wrap(TTF_Font* font, const std::string& text, int boxW, std::string& out, int& w, int& h) {
    out.clear();
    w = 0;
    int lines = 0;
    auto width = [&](const std::string& s) {
        int lw = 0, lh = 0;
        if (!s.empty()) TTF_SizeUTF8(font, s.c_str(), &lw, &lh);
        return lw;
    };
    auto finish = [&](const std::string& line) {
        if (lines++) out += '\n';
        out += line;
        w = std::max(w, width(line));
    };
    size_t start = 0;
    // With <=, text ending in '\n' still yields its empty last line, and empty paragraphs keep
    // their height.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string paragraph = text.substr(start, end - start);
        std::string line;
        size_t at = 0;
        while (at <= paragraph.size()) {
            size_t space = paragraph.find(' ', at);
            if (space == std::string::npos) space = paragraph.size();
            const std::string word = paragraph.substr(at, space - at);
            const std::string longer = line.empty() ? word : line + " " + word;
            if (!line.empty() && boxW > 0 && width(longer) > boxW) {
                finish(line);
                line = word;
            } else {
                line = longer;
            }
            at = space + 1;
        }
        finish(line);
        start = end + 1;
    }
    h = lines * TTF_FontLineSkip(font);
}

TextCache::Entry TextCache::Render(const std::string& text, int size, bool bold, Align align, int boxW,
                                   int boxH) {
    Entry e;
    if (text.empty() || !renderer_) return e;
    TTF_Font* font = Font(size, bold);
    if (!font) return e;
    std::string fitted = text;
    if (boxW > 0 && boxH > 0) {
        // Shrinking stops here, and the text is then used even if it still overflows the box.
        const int floor = std::max(4, static_cast<int>(static_cast<float>(size) * kFloorShare + 0.5f));
        // Steps are a sixteenth of the size and at least 1: 40, 38, 36 and so on, with the last
        // step cut to land on the floor. Each step wraps the original text again, since a smaller
        // font breaks lines elsewhere.
        for (int s = size;; s = std::max(floor, s - std::max(1, s / 16))) {
            TTF_Font* f = Font(s, bold);
            if (!f) break;
            int w = 0, h = 0;
            Wrap(f, text, boxW, fitted, w, h);
            font = f;
            if ((w <= boxW && h <= boxH) || s == floor) break;
        }
    }
    // Alignment is state of the shared font, so it is set before each rendering.
    TTF_SetFontWrappedAlign(font, align == Align::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                          : TTF_WRAPPED_ALIGN_CENTER);
    // Wrap length 0: lines break at '\n' only.
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, fitted.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!s) return e;
    e.texture = SDL_CreateTextureFromSurface(renderer_, s);
    e.w = s->w;
    e.h = s->h;
    SDL_FreeSurface(s);
    if (e.texture) SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    return e;
}

// The reference holds until the next Get for the same text, which may move its variants, or until
// Clear or EndFrame removes it. A failed rendering is stored as well, so it is not repeated each
// frame.
const TextCache::Entry& TextCache::Get(const std::string& text, int pixelSize, bool bold, Align align,
                                       int boxW, int boxH) {
    if (text.empty()) return kNothing;
    // Clamped before the lookup, so sizes 2 and 4 share a variant.
    const int size = std::clamp(pixelSize, 4, 400);
    auto it = entries_.find(text);
    if (it != entries_.end()) {
        for (Variant& v : it->second)
            if (v.size == size && v.bold == bold && v.align == align && v.boxW == boxW && v.boxH == boxH) {
                v.lastUse = frame_;
                return v.entry;
            }
    } else {
        it = entries_.emplace(text, std::vector<Variant>{}).first;
    }
    it->second.push_back(
        Variant{size, bold, align, boxW, boxH, Render(text, size, bold, align, boxW, boxH), frame_});
    return it->second.back().entry;
}

void TextCache::EndFrame(int maxIdleFrames) {
    ++frame_;
    // Sweeps on every 60th frame only, so a texture can outlast its limit: with 300 idle frames
    // allowed, one last used at frame 100 survives the sweep at 360 and goes at 420.
    if (frame_ % 60 != 0) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        auto& vs = it->second;
        for (size_t i = 0; i < vs.size();) {
            if (frame_ - vs[i].lastUse > maxIdleFrames) {
                if (vs[i].entry.texture) SDL_DestroyTexture(vs[i].entry.texture);
                // The last variant fills the gap, and i stays put so that it is checked too.
                vs[i] = vs.back();
                vs.pop_back();
            } else {
                ++i;
            }
        }
        it = vs.empty() ? entries_.erase(it) : std::next(it);
    }
}

size_t TextCache::TextureCount() const {
    size_t n = 0;
    for (auto& [t, vs] : entries_)
        for (auto& v : vs) n += v.entry.texture ? 1 : 0;
    return n;
}

}  // namespace hd
