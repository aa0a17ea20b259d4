/*
 * Answers lookups by name, tag, path and name prefix from lists sorted by creation index. Add
 * files an object under both its name and its tag; Remove only blanks the entry, and Compact
 * closes the holes later, so whoever reads a list has to skip null entries. Interned texts let
 * ListsOf compare addresses and keep the found lists on the object itself. The finders pass over
 * objects that are inactive or marked for destruction.
 */
#include "engine/scene/ObjectIndex.h"

#include <algorithm>

#include "engine/scene/GameObject.h"

namespace hd {

ObjectIndex::IndexList& ObjectIndex::List(const std::string* name) {
    // By the interned name's address: no hashing of the text for each spawn and destroy. Lists
    // are never erased, so the pointers stay good.
    IndexList*& list = nameLists_[name];
    if (!list) list = &byName_[*name];
    return *list;
}

ObjectIndex::IndexList& ObjectIndex::TagList(const std::string* tag) {
    IndexList*& list = tagLists_[tag];
    if (!list) {
        list = &byTag_[*tag];
        // Tells Add, Remove and Compact which of the object's two stored positions belongs to this
        // list.
        list->byTag = true;
    }
    return *list;
}

void ObjectIndex::ListsOf(GameObject& obj) {
    // Comparing addresses is enough because Intern gives equal texts the same one. While name and
    // tag stay the same, nothing is looked up.
    if (obj.listedName_ != obj.name_) {
        obj.nameList_ = &List(obj.name_);
        obj.listedName_ = obj.name_;
    }
    if (obj.listedTag_ != obj.tag_) {
        obj.tagList_ = &TagList(obj.tag_);
        obj.listedTag_ = obj.tag_;
    }
}

const std::string& ObjectIndex::Intern(std::string_view name) {
    auto it = names_.find(name);
    if (it == names_.end()) it = names_.emplace(name).first;
    return *it;
}

void ObjectIndex::Compact(IndexList& l) {
    auto& v = l.items;
    v.erase(std::remove_if(v.begin(), v.end(), [](const auto& e) { return e.second == nullptr; }), v.end());
    l.holes = 0;
    // Closing holes moves the entries behind them, so the positions are written anew: in A, hole,
    // C, the last goes from 2 to 1.
    for (uint32_t i = 0; i < v.size(); ++i) (l.byTag ? v[i].second->tagPos_ : v[i].second->namePos_) = i;
}

void ObjectIndex::Add(GameObject& obj) {
    auto insert = [&](IndexList& l) {
        auto& v = l.items;
        // A full list with holes closes them rather than growing: its room stays what play needs.
        if (v.size() == v.capacity() && l.holes) Compact(l);
        // The usual case: a newer object belongs at the end. A hole keeps its creation index, so
        // the comparison holds even if the last entry is blank.
        if (v.empty() || v.back().first < obj.creationIndex_) {
            (l.byTag ? obj.tagPos_ : obj.namePos_) = static_cast<uint32_t>(v.size());
            v.emplace_back(obj.creationIndex_, &obj);
            return;
        }
        auto it = std::lower_bound(
            v.begin(), v.end(), obj.creationIndex_,
            [](const std::pair<uint64_t, GameObject*>& e, uint64_t k) { return e.first < k; });
        // The object's own entry is still here, perhaps as a hole from an earlier Remove, and is
        // filled again instead of doubled.
        if (it != v.end() && it->first == obj.creationIndex_) {
            if (!it->second) --l.holes;
            it->second = &obj;
        } else {
            // An older object goes in at its rank. Putting index 5 into 3, 7, 9 moves 7 from
            // position 1 to 2 without updating its stored position, which is why Remove checks
            // that position before it trusts it.
            v.insert(it, {obj.creationIndex_, &obj});
        }
    };
    ListsOf(obj);
    for (void* list : {obj.nameList_, obj.tagList_}) {
        IndexList& l = *static_cast<IndexList*>(list);
        insert(l);
        l.peak = std::max(l.peak, l.items.size() - l.holes);
    }
}

// Doubles the room of lists whose highest live count passed three quarters of it: at capacity 16 a
// peak of 13 grows the list to 32, while 12 leaves it alone.
void ObjectIndex::KeepRoom() {
    for (IndexMap* lists : {&byName_, &byTag_})
        for (auto& [name, l] : *lists)
            if (l.peak * 4 > l.items.capacity() * 3) l.items.reserve(2 * l.items.capacity());
}

void ObjectIndex::Remove(GameObject& obj) {
    auto erase = [&](IndexList* found) {
        if (!found) return;
        IndexList& l = *found;
        auto& v = l.items;
        const uint32_t hint = l.byTag ? obj.tagPos_ : obj.namePos_;
        auto pos = hint < v.size() && v[hint].second == &obj
                       ? v.begin() + hint
                       : std::lower_bound(v.begin(), v.end(), obj.creationIndex_,
                                          [](const std::pair<uint64_t, GameObject*>& e, uint64_t k) {
                                              return e.first < k;
                                          });
        if (pos == v.end() || pos->second != &obj) return;
        // Blanked in place, so nothing shifts and the index left behind keeps the list fit for
        // binary search.
        pos->second = nullptr;
        if (++l.holes == v.size()) {  // all gone (a volley of shots, say): nothing to move
            v.clear();
            l.holes = 0;
        } else if (l.holes * 2 > v.size() && l.holes >= 16) {
            // Compacting waits until holes are both numerous and the majority: 16 holes among 30
            // entries are closed, 16 among 40 stay.
            Compact(l);
        }
        // An empty list stays: the next object of that name comes soon, and finds it ready.
    };
    // Takes the lists of the name and tag the object has now, so it must still carry those it was
    // added under; otherwise its entry is not found and stays.
    ListsOf(obj);
    erase(static_cast<IndexList*>(obj.nameList_));
    erase(static_cast<IndexList*>(obj.tagList_));
}

GameObject* ObjectIndex::FirstActive(const IndexList* list) const {
    if (!list) return nullptr;
    // The lists run by creation index, so the first match is the earliest created.
    for (auto& [index, g] : list->items)
        if (g && g->activeInHierarchy_ && !g->marked_) return g;
    return nullptr;
}

GameObject* ObjectIndex::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return FirstActive(it == byName_.end() ? nullptr : &it->second);
}

GameObject* ObjectIndex::FindWithTag(std::string_view tag) const {
    auto it = byTag_.find(tag);
    return FirstActive(it == byTag_.end() ? nullptr : &it->second);
}

void ObjectIndex::FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    out.clear();
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return;
    for (auto& [index, g] : it->second.items)
        if (g && g->activeInHierarchy_ && !g->marked_) out.push_back(g);
}

// Hands out the raw list: the caller must skip null entries and check activity and marks itself.
// Null means no list was made for this tag.
const ObjectIndex::Items* ObjectIndex::TagItems(std::string_view tag) const {
    auto it = byTag_.find(tag);
    return it == byTag_.end() ? nullptr : &it->second.items;
}

GameObject* ObjectIndex::FindPath(std::string_view path) const {
    size_t p = path.find('/');
    auto it = byName_.find(path.substr(0, p));
    if (it == byName_.end()) return nullptr;
    // Roots sharing the first name are tried in turn until one leads to an active, unmarked
    // object. For "Canvas/Panel" the split is at 6, and each root called Canvas is asked for
    // "Panel".
    for (auto& [index, g] : it->second.items) {
        if (!g || g->transform.Parent() || g->marked_) continue;
        GameObject* found = p == std::string_view::npos ? g : g->FindChild(path.substr(p + 1));
        if (found && found->activeInHierarchy_ && !found->marked_) return found;
    }
    return nullptr;
}

void ObjectIndex::Reserve(void* list, size_t copies) {
    auto& items = static_cast<IndexList*>(list)->items;
    if (items.capacity() < copies) items.reserve(copies);
}

void ObjectIndex::ReserveTag(const std::string* tag, size_t copies) {
    Reserve(&TagList(tag), copies);
}

void ObjectIndex::FindAllWithNamePrefix(std::string_view prefix, std::vector<GameObject*>& out) const {
    out.clear();
    PrefixLists* found = nullptr;
    for (PrefixLists& p : prefixLists_)
        if (p.prefix == prefix) found = &p;
    if (!found) {
        found = &prefixLists_.emplace_back();
        found->prefix = prefix;
        // A count no map reaches, so the first request for a prefix always builds its lists.
        found->names = ~size_t{0};
    }
    // Names are added but never erased, so an equal count means the same set of names and the
    // stored lists still hold.
    if (found->names != byName_.size()) {
        found->names = byName_.size();
        found->lists.clear();
        for (const auto& [name, list] : byName_)
            if (std::string_view(name).substr(0, prefix.size()) == prefix) found->lists.push_back(&list);
    }
    for (const IndexList* list : found->lists)
        for (auto& [index, g] : list->items)
            if (g && g->activeInHierarchy_ && !g->marked_) out.push_back(g);
    // A single list is already in order. Lists holding 2, 9 and 4 come out joined as 2, 9, 4 and
    // need sorting to 2, 4, 9.
    if (found->lists.size() > 1)
        std::sort(out.begin(), out.end(), [](const GameObject* a, const GameObject* b) {
            return a->creationIndex_ < b->creationIndex_;
        });
}

}  // namespace hd
