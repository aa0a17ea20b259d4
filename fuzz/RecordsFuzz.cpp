// Saved records are text the player's disk hands back: any bytes must split, read and write
// back without a crash, and what reads as a number must survive a round trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/Records.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (char sep : {'-', ' '}) {
        std::vector<std::string> fields = hd::SplitRecord(text, sep);
        Check(!fields.empty());
        Check(hd::JoinRecord(fields, sep) == text);
        for (const std::string& f : fields) {
            if (std::optional<int> i = hd::TextToInt(f)) {
                Check(hd::TextToInt(hd::IntToText(*i)) == *i);
            }
            if (std::optional<float> v = hd::TextToFloat(f)) {
                std::optional<float> back = hd::TextToFloat(hd::FloatToText(*v));
                Check(back && *back == *v);
            }
        }
    }
    return 0;
}
