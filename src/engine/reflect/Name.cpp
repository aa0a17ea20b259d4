/*
 * Keeps one copy of each distinct text in a mutex-guarded set, so names can be compared by
 * pointer, and supplies the operations that read a Name from JSON and copy it. Empty text bypasses
 * both set and lock.
 */
#include "engine/reflect/Name.h"

#include <mutex>
#include <nlohmann/json.hpp>
#include <ostream>
#include <type_traits>
#include <unordered_set>

#include "engine/data/LoadContext.h"
#include "engine/reflect/Reflect.h"

namespace hd {

namespace {

// With is_transparent here and std::equal_to<>, find() takes a string_view without building a
// std::string.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
};

struct Store {
    std::mutex lock;
    std::unordered_set<std::string, TextHash, std::equal_to<>> texts;  // nodes: the texts never move
};

Store& TheStore() {
    // Never destroyed: names held by other statics stay readable to the very end.
    static Store* store = new Store();
    return *store;
}

void NameFrom(void* v, const nlohmann::json& j, LoadContext& ctx, const TypeOps&) {
    if (!j.is_string()) ctx.Fail(std::string("expected a string, got ") + j.type_name());
    *static_cast<Name*>(v) = j.get_ref<const std::string&>();
}

void NameCopy(void* dst, const void* src, const CopyContext&, const TypeOps&) {
    *static_cast<Name*>(dst) = *static_cast<const Name*>(src);
}

}  // namespace

const std::string& Name::Empty() {
    static const std::string* empty = new std::string();
    return *empty;
}

// Lookup and insertion share one lock, so two threads storing the same new text get the same
// pointer. The pointer stays valid after unlocking because nothing is erased. Empty text must map
// to Empty(), or a default Name would differ from one made from "".
const std::string* Name::Intern(std::string_view text) {
    if (text.empty()) return &Empty();
    Store& s = TheStore();
    std::lock_guard<std::mutex> hold(s.lock);
    auto it = s.texts.find(text);
    if (it == s.texts.end()) it = s.texts.emplace(text).first;
    return &*it;
}

// The empty text is not counted, as Intern never puts it in the set.
std::size_t Name::StoredCount() {
    Store& s = TheStore();
    std::lock_guard<std::mutex> hold(s.lock);
    return s.texts.size();
}

std::ostream& operator<<(std::ostream& out, const Name& n) {
    return out << n.str();
}

const TypeOps& TypeOpsFor<Name>::Get() {
    static const TypeOps ops = [] {
        TypeOps o;
        o.name = "string";
        o.fromJson = &NameFrom;
        o.copy = &NameCopy;
        // A pointer to the shared text: copied as plain memory, with the fields beside it.
        static_assert(std::is_trivially_copyable_v<Name>);
        o.plainSize = sizeof(Name);
        return o;
    }();
    return ops;
}

}  // namespace hd
