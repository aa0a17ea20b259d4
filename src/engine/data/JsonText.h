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

    static nlohmann::json Parse(std::string_view text, const std::string& file);
    // A JSON path segment: '~' and '/' escaped as in JSON pointers.
    static std::string Segment(std::string_view key);
};

}  // namespace hd
