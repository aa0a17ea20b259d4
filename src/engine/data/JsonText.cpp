#include "engine/data/JsonText.h"

#include <set>
#include <vector>

#include "engine/data/DataError.h"

namespace hd {

using json = nlohmann::json;

std::string JsonText::Segment(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

namespace {

// Where the parser is, for the path of an error.
struct Level {
    bool array = false;
    size_t index = 0;      // arrays: the element being read
    std::string key;       // objects: the member being read
    bool started = false;  // objects: a key was read
    std::set<std::string, std::less<>> keys;
};

std::string PathOf(const std::vector<Level>& levels) {
    std::string out;
    for (const Level& l : levels) {
        if (l.array)
            out += "/" + std::to_string(l.index);
        else if (l.started)
            out += "/" + JsonText::Segment(l.key);
    }
    return out;
}

}  // namespace

json JsonText::Parse(std::string_view text, const std::string& file, Keys keys) {
    std::vector<Level> levels;
    // An element of an array is done: the next one has the next index.
    auto elementDone = [&] {
        if (!levels.empty() && levels.back().array) ++levels.back().index;
    };
    json::parser_callback_t check = [&](int, json::parse_event_t event, json& parsed) {
        switch (event) {
            case json::parse_event_t::object_start:
            case json::parse_event_t::array_start:
                if (static_cast<int>(levels.size()) >= kMaxDepth)
                    throw DataError(file, PathOf(levels),
                                    "nested deeper than " + std::to_string(kMaxDepth) + " levels");
                levels.push_back(Level{event == json::parse_event_t::array_start, 0, {}, false, {}});
                break;
            case json::parse_event_t::key: {
                Level& l = levels.back();
                l.key = parsed.get<std::string>();
                l.started = true;
                if (keys == Keys::Unique && !l.keys.insert(l.key).second)
                    throw DataError(file, PathOf(levels), "key \"" + l.key + "\" given twice in one object");
                break;
            }
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end:
                levels.pop_back();
                elementDone();
                break;
            case json::parse_event_t::value:
                elementDone();
                break;
        }
        return true;
    };
    // Not parse_error alone: a number past double range ("1e400") is an out_of_range.
    try {
        return json::parse(text.begin(), text.end(), check, true, true);
    } catch (const json::exception& e) {
        // The parser's message gives the byte where it stopped.
        throw DataError(file, "", std::string("not valid JSON: ") + e.what());
    }
}

}  // namespace hd
