/*
 * Reads back what a renderer drew in its current viewport, forces the copy opaque, encodes it as
 * PNG into a string and passes that string to OutputFile. It also supplies a software renderer
 * that draws into a memory surface, where single pixels can be read back without a window.
 */
#include "engine/render/sdl/Screenshot.h"

// The browser build has no SDL_image: its page takes screenshots of the canvas instead.
#if __has_include(<SDL_image.h>)
#include <SDL_image.h>
#define HD_HAVE_PNG 1
#else
#define HD_HAVE_PNG 0
#endif

#include <string>

#include "engine/io/OutputFile.h"

namespace hd {

bool SaveScreenshot(SDL_Renderer* renderer, const std::string& path, std::string& error) {
    SDL_Rect vp;
    SDL_RenderGetViewport(renderer, &vp);
    if (vp.w <= 0 || vp.h <= 0) {
        error = "nothing drawn";
        return false;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, vp.w, vp.h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        error = SDL_GetError();
        return false;
    }
    // Null reads the viewport (the play area), not the bars around it.
    bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0;
    if (!ok) error = std::string("cannot read the frame: ") + SDL_GetError();
    if (ok) {
        // The frame is opaque; a driver may leave alpha undefined.
        auto* px = static_cast<Uint8*>(s->pixels);
        // RGBA32 names a byte order, so alpha is byte 3 of a pixel on any machine. Rows are pitch
        // bytes apart, which may be more than w * 4.
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) px[y * s->pitch + x * 4 + 3] = 255;
#if HD_HAVE_PNG
        // Encoded in memory: SDL's file writer does not report a failed write or close.
        std::string png;
        SDL_RWops* rw = SDL_AllocRW();
        ok = rw != nullptr;
        if (ok) {
            rw->hidden.unknown.data1 = &png;
            rw->size = [](SDL_RWops* ctx) -> Sint64 {
                return static_cast<Sint64>(static_cast<std::string*>(ctx->hidden.unknown.data1)->size());
            };
            rw->seek = [](SDL_RWops* ctx, Sint64 offset, int whence) -> Sint64 {
                const auto end =
                    static_cast<Sint64>(static_cast<std::string*>(ctx->hidden.unknown.data1)->size());
                // Answers only position queries, with a zero offset from the current position or
                // the end; both equal the string's length because writes append.
                return offset == 0 && whence != RW_SEEK_SET ? end : -1;  // an append-only sink
            };
            rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
            rw->write = [](SDL_RWops* ctx, const void* p, size_t size, size_t n) -> size_t {
                static_cast<std::string*>(ctx->hidden.unknown.data1)
                    ->append(static_cast<const char*>(p), size * n);
                return n;
            };
            rw->close = [](SDL_RWops* ctx) {
                SDL_FreeRW(ctx);
                return 0;
            };
            // The 1 hands rw over to be closed, which runs the close callback above and frees it,
            // so it must not be freed again here. The bytes stay in png.
            ok = IMG_SavePNG_RW(s, rw, 1) == 0;
            if (!ok) error = std::string("cannot encode the PNG: ") + IMG_GetError();
        } else {
            error = SDL_GetError();
        }
        if (ok) ok = OutputFile::Write(path, png, error);
#else
        ok = false;
        error = "cannot write " + path + ": this build writes no PNG files";
#endif
    }
    SDL_FreeSurface(s);
    return ok;
}

OffscreenTarget::~OffscreenTarget() {
    // The renderer draws into surface_, so it has to go before the surface does.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

// When the renderer cannot be made, the surface stays in surface_ and the destructor frees it.
bool OffscreenTarget::Create(int w, int h, std::string& error) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
        error = SDL_GetError();
        return false;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

SDL_Color OffscreenTarget::PixelAt(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {0, 0, 0, 0};
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
    Uint32 v;
    // Copying the four bytes into an integer avoids an unaligned or aliased read; SDL_GetRGBA then
    // unpacks them by the surface's own format.
    SDL_memcpy(&v, row + x * 4, 4);
    SDL_Color c;
    SDL_GetRGBA(v, surface_->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

}  // namespace hd
