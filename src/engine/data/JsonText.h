#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace hd {

// Content JSON as the game reads it: comments allowed; refused, as a DataError naming the file
// and the JSON path, when it is not JSON, when one object names a key twice (the parser would
// keep the last silently) or when it nests deeper than kMaxDepth (everything that walks it
// recurses).
class JsonText {
public:
    static constexpr int kMaxDepth = 100;
    // Text made by code (tests build a template and append a field to override one) may name a
    // key again, the last one counting; files may not.
    enum class Keys { Unique, LastWins };

    static nlohmann::json Parse(std::string_view text, const std::string& file, Keys keys = Keys::Unique);
    // A JSON path segment: '~' and '/' escaped as in JSON pointers.
    static std::string Segment(std::string_view key);
};

}  // namespace hd
