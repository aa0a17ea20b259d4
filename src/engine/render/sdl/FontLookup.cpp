/*
 * Asks fontconfig for candidates in order of closeness and takes the first that passes the tests
 * here, because fontconfig offers the nearest faces it has rather than exact matches.
 * FindInterfaceFonts runs the search up to three times over one configuration: the preferred
 * family, then any sans-serif, then the bold face of the family that was found. These searches
 * share one set of needed letters, and the deleters free the fontconfig objects on each return
 * path.
 */
#include "engine/render/sdl/FontLookup.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace hd {

namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct CharSetDeleter {
    void operator()(FcCharSet* c) const { FcCharSetDestroy(c); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
struct ConfigDeleter {
    void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

constexpr const char* kLookedFor =
    "a scalable sans-serif font covering Latin and Cyrillic (DejaVu Sans preferred), through fontconfig";

// The letters every label needs: basic Latin and the Russian alphabet.
std::unique_ptr<FcCharSet, CharSetDeleter> NeededLetters() {
    std::unique_ptr<FcCharSet, CharSetDeleter> cs(FcCharSetCreate());
    for (FcChar32 c = 'A'; c <= 'Z'; ++c) FcCharSetAddChar(cs.get(), c);
    for (FcChar32 c = 'a'; c <= 'z'; ++c) FcCharSetAddChar(cs.get(), c);
    // U+0410 to U+044F holds the 64 letters from А to я but not Ё and ё, which are added singly
    // below.
    for (FcChar32 c = 0x0410; c <= 0x044F; ++c) FcCharSetAddChar(cs.get(), c);
    FcCharSetAddChar(cs.get(), 0x0401);  // Ё
    FcCharSetAddChar(cs.get(), 0x0451);  // ё
    return cs;
}

std::string Str(FcPattern* p, const char* object) {
    FcChar8* v = nullptr;
    return FcPatternGetString(p, object, 0, &v) == FcResultMatch && v ? reinterpret_cast<const char*>(v) : "";
}

bool Usable(FcPattern* p, const FcCharSet* needed) {
    FcBool scalable = FcFalse;
    if (FcPatternGetBool(p, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable) return false;
    FcCharSet* cs = nullptr;
    // The charset still belongs to the pattern, so it gets no deleter. One needed letter missing
    // from it rejects the face.
    if (FcPatternGetCharSet(p, FC_CHARSET, 0, &cs) != FcResultMatch || !FcCharSetIsSubset(needed, cs))
        return false;
    const std::string format = Str(p, FC_FONTFORMAT);
    return !Str(p, FC_FILE).empty() && (format == "TrueType" || format == "CFF");
}

// The best usable face for `family` (empty: any sans-serif) at `weight`, or null.
Pattern Best(FcConfig* config, const std::string& family, int weight, const FcCharSet* needed) {
    Pattern want(FcPatternCreate());
    FcPatternAddString(want.get(), FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(family.empty() ? "sans-serif" : family.c_str()));
    FcPatternAddInteger(want.get(), FC_WEIGHT, weight);
    FcPatternAddInteger(want.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(want.get(), FC_SCALABLE, FcTrue);
    FcPatternAddCharSet(want.get(), FC_CHARSET, const_cast<FcCharSet*>(needed));
    // Both substitutions must run before the sort: the first applies the configuration's rules and
    // aliases, the second fills in properties still unset.
    FcConfigSubstitute(config, want.get(), FcMatchPattern);
    FcDefaultSubstitute(want.get());
    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcFontSet, FontSetDeleter> sorted(
        FcFontSort(config, want.get(), FcFalse, nullptr, &result));
    if (!sorted) return nullptr;
    for (int i = 0; i < sorted->nfont; ++i) {
        Pattern p(FcFontRenderPrepare(config, want.get(), sorted->fonts[i]));
        if (!p || !Usable(p.get(), needed)) continue;
        // The sorted list runs on into other families, so without this check a search by name
        // could return a face of another family.
        if (!family.empty() && Str(p.get(), FC_FAMILY) != family) continue;
        int w = 0;
        FcPatternGetInteger(p.get(), FC_WEIGHT, 0, &w);
        // Asked for bold, faces lighter than demibold are passed over; asked for regular, demibold
        // and heavier ones are. A face without a weight leaves w at 0 and counts as not bold.
        if (weight >= FC_WEIGHT_BOLD ? w < FC_WEIGHT_DEMIBOLD : w >= FC_WEIGHT_DEMIBOLD) continue;
        return p;
    }
    return nullptr;
}

}  // namespace

FontChoice FindInterfaceFonts() {
    FontChoice out;
    // A private configuration: the global one would stay cached for the whole process.
    std::unique_ptr<FcConfig, ConfigDeleter> config(FcInitLoadConfigAndFonts());
    if (!config) {
        out.error = std::string("fontconfig could not load its configuration; looked for ") + kLookedFor;
        return out;
    }
    auto needed = NeededLetters();
    Pattern regular = Best(config.get(), "DejaVu Sans", FC_WEIGHT_REGULAR, needed.get());
    if (!regular) regular = Best(config.get(), "", FC_WEIGHT_REGULAR, needed.get());
    if (!regular) {
        out.error = std::string("no font found: looked for ") + kLookedFor;
        return out;
    }
    out.family = Str(regular.get(), FC_FAMILY);
    out.regular = Str(regular.get(), FC_FILE);
    // Searching under the family actually found keeps both weights matching after the fallback
    // too.
    Pattern bold = Best(config.get(), out.family, FC_WEIGHT_BOLD, needed.get());
    out.bold = bold ? Str(bold.get(), FC_FILE) : out.regular;
    return out;
}

}  // namespace hd
