#include "engine/data/JsonText.h"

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

// Builds the tree straight from the parser's events; a repeated key is found in the object
// being filled, so nothing per key is kept beside it.
class Builder {
public:
    Builder(json& root, const std::string& file, JsonText::Keys keys) : root_(root), file_(file), keys_(keys) {}

    bool null() { return Put(nullptr); }
    bool boolean(bool v) { return Put(v); }
    bool number_integer(json::number_integer_t v) { return Put(v); }
    bool number_unsigned(json::number_unsigned_t v) { return Put(v); }
    bool number_float(json::number_float_t v, const json::string_t&) { return Put(v); }
    bool string(json::string_t& v) { return Put(std::move(v)); }
    bool binary(json::binary_t& v) { return Put(json::binary(std::move(v))); }
    bool start_object(std::size_t) { return Open(false, json::object()); }
    bool start_array(std::size_t) { return Open(true, json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(json::string_t& k) {
        Level& l = levels_[depth_ - 1];
        l.key = k;
        l.started = true;
        json& obj = *stack_.back();
        if (keys_ == JsonText::Keys::Unique && obj.contains(k)) {
            levels_.resize(depth_);
            throw DataError(file_, PathOf(levels_), "key \"" + l.key + "\" given twice in one object");
        }
        slot_ = &obj[k];
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        // The parser's message gives the byte where it stopped.
        throw DataError(file_, "", std::string("not valid JSON: ") + e.what());
    }

private:
    // Where the next value goes: the root, the member whose key was read, or the array's end.
    json* Place(json&& v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        json& top = *stack_.back();
        if (top.is_array()) {
            top.get_ref<json::array_t&>().push_back(std::move(v));
            return &top.get_ref<json::array_t&>().back();
        }
        *slot_ = std::move(v);
        return slot_;
    }
    bool Put(json&& v) {
        Place(std::move(v));
        ElementDone();
        return true;
    }
    // An element of an array is done: the next one has the next index.
    void ElementDone() {
        if (depth_ > 0 && levels_[depth_ - 1].array) ++levels_[depth_ - 1].index;
    }
    bool Open(bool array, json&& empty) {
        if (static_cast<int>(depth_) >= JsonText::kMaxDepth) {
            levels_.resize(depth_);
            throw DataError(file_, PathOf(levels_),
                            "nested deeper than " + std::to_string(JsonText::kMaxDepth) + " levels");
        }
        json* made = Place(std::move(empty));
        stack_.push_back(made);
        if (levels_.size() <= depth_) levels_.emplace_back();
        Level& l = levels_[depth_++];
        l.array = array;
        l.index = 0;
        l.started = false;
        return true;
    }
    bool Close() {
        stack_.pop_back();
        --depth_;
        ElementDone();
        return true;
    }

    json& root_;
    const std::string& file_;
    JsonText::Keys keys_;
    std::vector<json*> stack_;
    // Kept past depth_ so their strings are reused by the next object at that depth.
    std::vector<Level> levels_;
    size_t depth_ = 0;
    json* slot_ = nullptr;
};

}  // namespace

json JsonText::Parse(std::string_view text, const std::string& file, Keys keys) {
    json root;
    Builder builder(root, file, keys);
    // A number past double range ("1e400") comes as an out_of_range through parse_error.
    try {
        json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json, true, true);
    } catch (const json::exception& e) {
        throw DataError(file, "", std::string("not valid JSON: ") + e.what());
    }
    return root;
}

}  // namespace hd
