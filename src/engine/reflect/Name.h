#pragma once
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

namespace hd {

// A name out of the game's content (a shape, a template, a text id, "Class.Method"): one stored
// copy of each distinct text for the whole process, never freed, so a copy is a pointer and
// spawning an object that carries names allocates nothing. Assigning a text looks it up (and
// stores it the first time), from any thread. Only for texts out of a finite set: a text made
// at run time (a label with a number in it) stays a std::string, or the store would grow
// without end.
class Name {
public:
    Name() noexcept : text_(&Empty()) {}
    explicit Name(std::string_view text) : text_(Intern(text)) {}
    // A literal in code reads as a name: {target, "Class.Method", arg}.
    Name(const char* text) : text_(Intern(text)) {}
    Name& operator=(std::string_view text) {
        text_ = Intern(text);
        return *this;
    }
    Name& operator=(const char* text) { return *this = std::string_view(text); }

    const std::string& str() const noexcept { return *text_; }
    std::string_view view() const noexcept { return *text_; }
    operator const std::string&() const noexcept { return *text_; }
    operator std::string_view() const noexcept { return *text_; }
    const char* c_str() const noexcept { return text_->c_str(); }
    const char* data() const noexcept { return text_->data(); }
    std::size_t size() const noexcept { return text_->size(); }
    bool empty() const noexcept { return text_->empty(); }
    std::size_t find(char c, std::size_t from = 0) const noexcept { return text_->find(c, from); }
    std::string substr(std::size_t from, std::size_t n = std::string::npos) const {
        return text_->substr(from, n);
    }

    // One stored text per name: equal names are the same pointer.
    friend bool operator==(const Name& a, const Name& b) noexcept { return a.text_ == b.text_; }
    friend bool operator==(const Name& a, std::string_view b) noexcept { return *a.text_ == b; }
    friend bool operator==(const Name& a, const char* b) noexcept { return *a.text_ == b; }

    // How many distinct texts are stored (they are never dropped).
    static std::size_t StoredCount();

private:
    static const std::string& Empty();
    static const std::string* Intern(std::string_view text);
    const std::string* text_;
};

inline std::string operator+(const std::string& a, const Name& b) {
    return a + b.str();
}
inline std::string operator+(std::string&& a, const Name& b) {
    return std::move(a) + b.str();
}
inline std::string operator+(const char* a, const Name& b) {
    return a + b.str();
}
inline std::string operator+(const Name& a, const std::string& b) {
    return a.str() + b;
}
inline std::string operator+(const Name& a, const char* b) {
    return a.str() + b;
}
std::ostream& operator<<(std::ostream& out, const Name& n);

struct TypeOps;
template <class T, class Enable>
struct TypeOpsFor;
// Read from JSON as a string field is, with the same errors.
template <>
struct TypeOpsFor<Name, void> {
    static const TypeOps& Get();
};

}  // namespace hd
