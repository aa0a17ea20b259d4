#pragma once
#include <string>

namespace hd {

// The interface font, asked of fontconfig: a scalable sans-serif face that covers Latin and
// Cyrillic (every label exists in English and Russian), DejaVu Sans when it is there.
struct FontChoice {
    std::string regular;  // empty: none found, and `error` says what was looked for
    std::string bold;     // the bold face of the same family; the regular one when it has none
    std::string family;
    std::string error;
};

FontChoice FindInterfaceFonts();

}  // namespace hd
