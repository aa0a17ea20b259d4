// The browser has no fontconfig: the page's packed data carries DejaVu Sans, taken from
// fonts-dejavu-core when the page is built.
#include <sys/stat.h>

#include "engine/render/sdl/FontLookup.h"

namespace hd {

FontChoice FindInterfaceFonts() {
    constexpr const char* kRegular = "/fonts/DejaVuSans.ttf";
    constexpr const char* kBold = "/fonts/DejaVuSans-Bold.ttf";
    FontChoice c;
    struct stat st {};
    if (::stat(kRegular, &st) != 0) {
        c.error = std::string("the page's data holds no ") + kRegular;
        return c;
    }
    c.regular = kRegular;
    c.bold = ::stat(kBold, &st) == 0 ? kBold : kRegular;
    c.family = "DejaVu Sans";
    return c;
}

}  // namespace hd
