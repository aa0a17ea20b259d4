/*
 * Turns JSON text into a tree in two attempts. Parse first runs QuickReader, a recursive reader
 * that answers yes or no and explains nothing. On a no, the tree is reset and nlohmann's event
 * parser reads the text from the start, feeding Builder, which builds the tree and tracks where it
 * is so that a repeated key or too deep nesting is reported with its path. The two must agree on
 * what they accept and on the number types they produce, or a file's meaning would depend on which
 * one read it.
 */
#include "engine/data/JsonText.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/NumberText.h"
#include "engine/data/DataError.h"

namespace hd {

using json = nlohmann::json;

std::string JsonText::Segment(std::string_view key) {
    // Escaping character by character keeps the '~' of an escape from being escaped again: "a/b~c"
    // gives "a~1b~0c".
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

// Joins one segment per open container: member "layers", element 2, member "gain" give
// "/layers/2/gain". An object with no key read yet adds nothing, and no levels at all give an
// empty path, which DataError shows as "/".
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
    // Root and file name are held by reference and must outlive the builder.
    Builder(json& root, const std::string& file, JsonText::Keys keys)
        : root_(root), file_(file), keys_(keys) {}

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
    // Runs before the member's value arrives: it records the key for error paths and leaves in
    // slot_ the place where Place will put the value.
    bool key(json::string_t& k) {
        Level& l = levels_[depth_ - 1];
        l.key = k;
        l.started = true;
        json& obj = *stack_.back();
        if (keys_ == JsonText::Keys::Unique && obj.contains(k)) {
            // Entries past depth_ are leftovers of closed containers and would add false segments
            // to the path.
            levels_.resize(depth_);
            throw DataError(file_, PathOf(levels_), "key \"" + l.key + "\" given twice in one object");
        }
        // With LastWins a repeated key finds the existing member here, and the later value
        // overwrites it. Object members do not move when others are added, so the pointer holds
        // until the value comes.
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
            // The address stays good while this element is open, since the array grows again only
            // after the element is closed.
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
        // Counting after the value is stored means an error inside the third element reports index
        // 2.
        if (depth_ > 0 && levels_[depth_ - 1].array) ++levels_[depth_ - 1].index;
    }
    // Stores the empty container in its parent first and then fills it through the pointer, so
    // nothing has to be moved when it closes. The parent's index is not advanced here but in
    // Close.
    bool Open(bool array, json&& empty) {
        // With a limit of 100, the hundredth nested container opens and the next one is refused.
        // QuickReader draws the line at the same depth.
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
        // The key of an earlier object at this depth may still be in the entry; this flag keeps it
        // out of paths.
        l.started = false;
        return true;
    }
    bool Close() {
        stack_.pop_back();
        --depth_;
        // Runs after the depth drops, so it is the parent's index that advances, not that of the
        // container just closed.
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

// A quick read of plain content text: ASCII strings without \\u escapes, within the depth
// limit, no key twice. It gives up on anything else, every error included, and the full parser
// reads the text again and names the fault: what it returns is what the full parser builds.
class QuickReader {
public:
    QuickReader(std::string_view text, JsonText::Keys keys)
        : p_(text.data()), end_(text.data() + text.size()), keys_(keys) {}

    // The value must be followed by nothing but whitespace and comments, so "1 2" is turned down.
    bool Read(json& out) { return Value(out, 0) && Skip() && p_ == end_; }

private:
    static bool Digit(char c) { return c >= '0' && c <= '9'; }

    // Whitespace and comments; false on a comment left open.
    bool Skip() {
        for (;;) {
            while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
            // A lone '/' is left in place and counts as success; the caller then finds a character
            // it does not expect and gives up.
            if (end_ - p_ < 2 || *p_ != '/') return true;
            if (p_[1] == '/') {
                p_ += 2;
                while (p_ < end_ && *p_ != '\n' && *p_ != '\r') ++p_;
            } else if (p_[1] == '*') {
                p_ += 2;
                for (;;) {
                    // An open comment ran into the end of the text.
                    if (end_ - p_ < 2) return false;
                    if (p_[0] == '*' && p_[1] == '/') break;
                    ++p_;
                }
                p_ += 2;
            } else {
                return true;
            }
        }
    }

    // Does not look at what follows the word: "truex" passes here, and the caller refuses the 'x'
    // when it wants a comma, a bracket or the end.
    bool Literal(const char* word, size_t n) {
        if (static_cast<size_t>(end_ - p_) < n || std::memcmp(p_, word, n) != 0) return false;
        p_ += n;
        return true;
    }

    // Expects p_ on the opening quote and leaves it after the closing one. Plain characters are
    // copied a run at a time; quotes, backslashes, control characters and bytes from 0x80 up end a
    // run.
    bool String(std::string& out) {
        ++p_;  // the opening quote
        for (;;) {
            const char* run = p_;
            while (p_ < end_ && *p_ != '"' && *p_ != '\\' && static_cast<unsigned char>(*p_) >= 0x20 &&
                   static_cast<unsigned char>(*p_) < 0x80)
                ++p_;
            out.append(run, p_);
            if (p_ == end_) return false;
            if (*p_ == '"') {
                ++p_;
                return true;
            }
            // Whatever is not a backslash here is a control or non-ASCII byte. The length test
            // keeps p_[1] inside the text.
            if (*p_ != '\\' || end_ - p_ < 2) return false;
            switch (p_[1]) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                default:
                    return false;
            }
            p_ += 2;
        }
    }

    // Scans by the JSON grammar first and converts afterwards, because the conversion functions
    // alone do not enforce that grammar. The caller guarantees at least one character.
    bool Number(json& out) {
        const char* begin = p_;
        bool real = false;
        if (*p_ == '-') ++p_;
        if (p_ == end_) return false;
        // A leading zero stands alone: "01" ends after the 0 and the caller refuses the 1.
        if (*p_ == '0')
            ++p_;
        else if (Digit(*p_))
            while (p_ < end_ && Digit(*p_)) ++p_;
        else
            return false;
        if (p_ < end_ && *p_ == '.') {
            real = true;
            if (++p_ == end_ || !Digit(*p_)) return false;
            while (p_ < end_ && Digit(*p_)) ++p_;
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            real = true;
            if (++p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !Digit(*p_)) return false;
            while (p_ < end_ && Digit(*p_)) ++p_;
        }
        // Whole numbers out of range are reals to the full parser: left to it.
        if (!real && *begin == '-') {
            json::number_integer_t v = 0;
            auto r = std::from_chars(begin, p_, v);
            if (r.ec != std::errc() || r.ptr != p_) return false;
            out = v;
        } else if (!real) {
            json::number_unsigned_t v = 0;
            auto r = std::from_chars(begin, p_, v);
            // 18446744073709551616, one past the 64-bit unsigned range, fails here and goes to the
            // full parser.
            if (r.ec != std::errc() || r.ptr != p_) return false;
            out = v;
        } else {
            json::number_float_t v = 0;
            auto r = ParseNumber(begin, p_, v);  // the browser's library has no floating from_chars
            if (r.ec != std::errc() || r.ptr != p_ || !std::isfinite(v)) return false;
            out = v;
        }
        return true;
    }

    // Reads one value into `out`, replacing what it held; `depth` is the number of containers
    // around it. On failure `out` may be half filled, which is harmless because Parse discards the
    // tree.
    bool Value(json& out, int depth) {
        if (!Skip() || p_ == end_) return false;
        switch (*p_) {
            case '{': {
                if (depth >= JsonText::kMaxDepth) return false;
                ++p_;
                out = json::object();
                auto& members = out.get_ref<json::object_t&>();
                if (!Skip()) return false;
                if (p_ < end_ && *p_ == '}') {
                    ++p_;
                    return true;
                }
                for (;;) {
                    // Demanding a quote after each comma rules out a trailing one, as in {"a":1,}.
                    if (!Skip() || p_ == end_ || *p_ != '"') return false;
                    std::string key;
                    if (!String(key) || !Skip() || p_ == end_ || *p_ != ':') return false;
                    ++p_;
                    // A repeated key yields the existing member, which under LastWins is read over
                    // in place.
                    auto [it, fresh] = members.try_emplace(std::move(key));
                    if (!fresh && keys_ == JsonText::Keys::Unique) return false;
                    if (!Value(it->second, depth + 1) || !Skip() || p_ == end_) return false;
                    if (*p_ == '}') {
                        ++p_;
                        return true;
                    }
                    if (*p_++ != ',') return false;
                }
            }
            case '[': {
                if (depth >= JsonText::kMaxDepth) return false;
                ++p_;
                out = json::array();
                auto& items = out.get_ref<json::array_t&>();
                if (!Skip()) return false;
                if (p_ < end_ && *p_ == ']') {
                    ++p_;
                    return true;
                }
                for (;;) {
                    // The element is added as null and read in place; the array does not grow
                    // again until that read returns, so the reference stays valid.
                    items.emplace_back();
                    if (!Value(items.back(), depth + 1) || !Skip() || p_ == end_) return false;
                    if (*p_ == ']') {
                        ++p_;
                        return true;
                    }
                    if (*p_++ != ',') return false;
                }
            }
            case '"': {
                std::string v;
                if (!String(v)) return false;
                out = std::move(v);
                return true;
            }
            case 't':
                out = true;
                return Literal("true", 4);
            case 'f':
                out = false;
                return Literal("false", 5);
            case 'n':
                out = nullptr;
                return Literal("null", 4);
            default:
                return Number(out);
        }
    }

    const char* p_;
    const char* end_;
    JsonText::Keys keys_;
};

}  // namespace

json JsonText::Parse(std::string_view text, const std::string& file, Keys keys) {
    json root;
    if (QuickReader(text, keys).Read(root)) return root;
    // The quick read may have left part of a tree behind.
    root = json();
    Builder builder(root, file, keys);
    // A number past double range ("1e400") comes as an out_of_range through parse_error.
    try {
        // The two flags require the text to end after the value and let comments through. The
        // result needs no check: Builder's handlers return true or throw.
        json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json, true, true);
    } catch (const json::exception& e) {
        // A DataError thrown by Builder is not a json::exception and passes by with its path
        // intact.
        throw DataError(file, "", std::string("not valid JSON: ") + e.what());
    }
    return root;
}

}  // namespace hd
