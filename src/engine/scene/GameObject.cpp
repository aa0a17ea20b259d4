/*
 * Applies changes of name, tag, layer, activity and components to a game object and reports them
 * to its world. The setters return early when nothing changes and store the new value before they
 * report it. Activity is cached for the whole hierarchy: an object's own flag is combined with its
 * parent's cached state, and a change is pushed down to the children. Objects without a world can
 * still be named and given components, but nothing is reported for them.
 */
#include "engine/scene/GameObject.h"

#include <unordered_set>

#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"

namespace hd {

GameObject::GameObject() {
    transform.owner_ = this;
}
GameObject::~GameObject() {
    // Handles of this object and its components must never outlive them.
    if (HasWorld() && !handlesReleased_) GetWorld().ReleaseObjectHandles(*this);
}

const std::string& GameObject::DefaultName() {
    static const std::string name = "GameObject";
    return name;
}

const std::string& GameObject::DefaultTag() {
    static const std::string tag = "Untagged";
    return tag;
}

namespace {
const std::string* Intern(GameObject& go, std::string text) {
    if (go.HasWorld()) return &go.GetWorld().InternName(text);
    // Not made by a world (never in the game): a store of its own.
    static std::unordered_set<std::string> loose;
    // Elements of an unordered_set keep their address when it grows, so the pointer handed out
    // stays good.
    return &*loose.insert(std::move(text)).first;
}
}  // namespace

void GameObject::SetName(std::string name) {
    if (name == *name_) return;
    const std::string* old = name_;  // interned: stays valid
    name_ = Intern(*this, std::move(name));
    if (isTemplate_ && HasWorld()) GetWorld().OnTemplateTreeChanged();
    // The field already holds the new name, so the old one is passed along; the tag did not
    // change. SetTag does the reverse.
    if (inWorld_) GetWorld().OnNameOrTagChanged(*this, old, tag_);
}

void GameObject::SetTag(std::string tag) {
    if (tag == *tag_) return;
    const std::string* old = tag_;
    tag_ = Intern(*this, std::move(tag));
    if (isTemplate_ && HasWorld()) GetWorld().OnTemplateTreeChanged();
    if (inWorld_) GetWorld().OnNameOrTagChanged(*this, name_, old);
}

void GameObject::SetLayer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    // The physics world files colliders by layer between steps.
    if (inWorld_ && transform.channel_ != TransformNotes::kUnwatched)
        GetWorld().Physics().LayerChanged(*this);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive(true);
}

void GameObject::OnParentChanged() {
    RefreshActive(true);
}

void GameObject::RefreshActive(bool notify) {
    bool parentActive = transform.parent_ ? transform.parent_->activeInHierarchy_ : true;
    bool now = activeSelf_ && parentActive;
    // Children depend on this object only through the cached value, so an unchanged value ends the
    // walk. Switching on a parent leaves a child whose own flag is off, and everything below that
    // child, as it was.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (notify && inWorld_) GetWorld().OnActiveChanged(*this, now);
    for (GameObject* ch : transform.children_) ch->RefreshActive(notify);
}

Component* GameObject::GetComponentByClass(std::string_view className) const {
    // The class name has to match exactly: a component of a derived class is not found under its
    // base's name.
    for (auto& c : components_)
        if (c->Class().name == className) return c.get();
    return nullptr;
}

Component* GameObject::AddComponentOfClass(const ClassInfo& info) {
    if (HasWorld()) return GetWorld().AddComponent(*this, info);
    auto c = info.create();
    // Kept before the move below empties the owning pointer. On this path only owner and class are
    // filled in, and no lifecycle hook is called.
    Component* raw = c.get();
    raw->owner_ = this;
    raw->class_ = &info;
    components_.push_back(std::move(c));
    return raw;
}

GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty()) {
        size_t p = path.find('/');
        std::string_view part = path.substr(0, p);
        const GameObject* next = nullptr;
        // The first child with the name is taken, with no going back: if two children are called
        // "a" and only the second holds "b", the path "a/b" gives null. An empty path gives the
        // object itself.
        for (GameObject* ch : cur->transform.children_)
            if (*ch->name_ == part) {
                next = ch;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (p == std::string_view::npos) break;
        path = path.substr(p + 1);
    }
    return const_cast<GameObject*>(cur);
}

std::string GameObject::Path() const {
    std::string p = *name_;
    for (GameObject* o = transform.parent_; o; o = o->transform.parent_) p = *o->name_ + "/" + p;
    return p;
}

}  // namespace hd
