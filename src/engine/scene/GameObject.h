#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace hd {

class Component;
struct ClassInfo;
struct SpawnPlan;

class GameObject : public Object {
public:
    GameObject();
    ~GameObject() override;

    Transform transform;

    const std::string& Name() const { return *name_; }
    void SetName(std::string name);
    const std::string& Tag() const { return *tag_; }
    void SetTag(std::string tag);
    bool CompareTag(std::string_view t) const { return *tag_ == t; }
    int Layer() const { return layer_; }
    void SetLayer(int layer);

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Prototype inside the template library: never ticked, never found by lookups.
    bool IsTemplate() const { return isTemplate_; }
    // Marked for destruction; gone at the next destroy flush.
    bool IsMarked() const { return marked_; }
    bool SurvivesSceneLoad() const { return surviving_; }
    bool InScene() const { return inWorld_; }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* p = As<T>(c.get())) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* p = As<T>(c.get())) out.push_back(p);
        return out;
    }
    // Depth-first, this object first.
    template <class T>
    T* GetComponentInChildren() const {
        if (auto* p = GetComponent<T>()) return p;
        for (GameObject* ch : transform.Children())
            if (auto* p = ch->GetComponentInChildren<T>()) return p;
        return nullptr;
    }
    Component* GetComponentByClass(std::string_view className) const;
    const PooledVector<std::unique_ptr<Component>>& Components() const { return components_; }

    template <class T>
    T* AddComponent() {
        return static_cast<T*>(AddComponentOfClass(ClassOf<T>()));
    }
    Component* AddComponentOfClass(const ClassInfo& info);

    // Child by relative path "a/b/c" (any activity).
    GameObject* FindChild(std::string_view path) const;
    // Path from the root, "Canvas/Panel/HPLabel".
    std::string Path() const;

    uint64_t CreationIndex() const { return creationIndex_; }

    template <class T>
    static const ClassInfo& ClassOf();
    // The component as a T, or null: dynamic_cast's answer, asked of the component's class record
    // (which learns it at the first question per type) instead of the RTTI walk.
    template <class T, class C>
    static T* As(C* c);

private:
    friend class World;
    friend class Transform;
    friend class TemplateLibrary;
    friend class ObjectBuilder;
    friend class ObjectIndex;
    void OnParentChanged();
    void RefreshActive(bool notify);

    // Interned by the world: copying a name is copying a pointer.
    const std::string* name_ = &DefaultName();
    static const std::string& DefaultName();
    const std::string* tag_ = &DefaultTag();  // interned like the name
    static const std::string& DefaultTag();
    // The world's index lists of this name and tag, kept with the texts they were found for:
    // a copy takes them from its source, so a spawn looks nothing up.
    const std::string* listedName_ = nullptr;
    const std::string* listedTag_ = nullptr;
    void* nameList_ = nullptr;
    void* tagList_ = nullptr;
    uint32_t namePos_ = 0, tagPos_ = 0;  // where it likely sits in them (checked before use)
    // What spawning this template needs to know of its tree, made at its first spawn.
    SpawnPlan* spawnPlan_ = nullptr;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool isTemplate_ = false;
    bool marked_ = false;
    bool surviving_ = false;
    bool inWorld_ = false;
    bool handlesReleased_ = false;  // by the destroy flush: nothing left to do when freed
    bool flushing_ = false;  // taken into the current destroy flush  // registered in the running scene (not
                             // a template, not yet destroyed)
    uint64_t creationIndex_ = 0;
    PooledVector<std::unique_ptr<Component>> components_;  // pooled: objects come and go all the time
};

}  // namespace hd

#include "engine/reflect/ClassOf.h"
