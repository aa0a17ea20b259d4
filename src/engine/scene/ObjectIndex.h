#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace hd {

class GameObject;

// The scene's objects by name and by tag, and one stored copy of each distinct name. Lookups see
// active objects only, first in creation order.
class ObjectIndex {
public:
    // Names of objects point here.
    const std::string& Intern(std::string_view name);
    void Add(GameObject& obj);
    void Remove(GameObject& obj);
    // Takes the lists of the object's name and tag, unless it holds them already.
    void ListsOf(GameObject& obj);
    // The list of an interned name, as an object keeps it.
    void* NameList(const std::string* name) { return &List(name); }

    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    void FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
    // A tag's list as kept, in creation order, for a caller that filters while it walks: destroyed
    // objects are null, inactive and marked ones are in. Null when the tag was never met; once
    // there, the list stays at that address (lists are never erased), its items change.
    using Items = std::vector<std::pair<uint64_t, GameObject*>>;
    const Items* TagItems(std::string_view tag) const;
    GameObject* FindPath(std::string_view path) const;
    void FindAllWithNamePrefix(std::string_view prefix, std::vector<GameObject*>& out) const;

    // Room for this many objects in a list an object keeps (from NameList) or in a tag's list.
    static void Reserve(void* list, size_t copies);
    void ReserveTag(const std::string* tag, size_t copies);
    // Lists that came near their room get twice as much, where a pause costs nothing (a scene load):
    // the next level is busier.
    void KeepRoom();

private:
    // Objects of one name or tag in creation order. Removal leaves a hole (found by binary search on
    // the creation index) that a later compaction drops: thousands of shots share one name.
    struct IndexList {
        std::vector<std::pair<uint64_t, GameObject*>> items;
        size_t holes = 0;
        size_t peak = 0;     // the most objects it held at once
        bool byTag = false;  // which place hint of its objects it keeps
    };
    // Lookups by a string_view key without making a string of it.
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using IndexMap = std::unordered_map<std::string, IndexList, TextHash, std::equal_to<>>;

    IndexList& List(const std::string* name);
    IndexList& TagList(const std::string* tag);
    GameObject* FirstActive(const IndexList* list) const;
    static void Compact(IndexList& l);

    IndexMap byName_;
    IndexMap byTag_;
    std::unordered_set<std::string, TextHash, std::equal_to<>> names_;
    std::unordered_map<const std::string*, IndexList*> nameLists_;
    std::unordered_map<const std::string*, IndexList*> tagLists_;
    // The name lists of one prefix, found again only when a new name has come (lists are never erased).
    struct PrefixLists {
        std::string prefix;
        size_t names = 0;  // byName_.size() when found
        std::vector<const IndexList*> lists;
    };
    mutable std::vector<PrefixLists> prefixLists_;
};

}  // namespace hd
