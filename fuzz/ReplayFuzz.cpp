// A replay file comes from disk: any bytes are refused with a message or played to the end.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "engine/input/ReplayInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::unique_ptr<hd::ReplayInput> replay = hd::ReplayInput::Parse(text, "fuzz.txt", error);
    if (!replay) {
        if (error.rfind("fuzz.txt:", 0) != 0) std::abort();  // a refusal names the file
        return 0;
    }
    const size_t n = replay->FrameCount();
    for (size_t i = 0; i <= n; ++i) {
        hd::InputFrame f = replay->Next(0);
        if (!(replay->Delta() >= 0) || !std::isfinite(f.position.x) || !std::isfinite(f.position.y) ||
            f.touchCount < 0)
            std::abort();
    }
    if (!replay->Finished()) std::abort();
    return 0;
}
