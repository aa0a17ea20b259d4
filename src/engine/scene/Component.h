#pragma once
#include <string>
#include <string_view>

#include "core/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

namespace hd {

class Collider;
class World;
class SettingsStore;
struct TimeState;
struct ClassInfo;
struct InputFrame;

// Pointer data of an interface event; positions and deltas in window pixels.
struct PointerEvent {
    Vec2 position;
    Vec2 delta;
};

// Which pointer events a component handles; the event system delivers an event to the topmost
// element under the pointer whose components handle it.
enum PointerEventBits : unsigned {
    kHandlesPointerDown = 1u << 0,
    kHandlesDrag = 1u << 1,
    kHandlesClick = 1u << 2,
};

// Base of every component and behaviour. The engine calls the lifecycle hooks in the order of
// docs/engine.md; a hook that is not overridden costs one virtual call.
class Component : public Object {
public:
    ~Component() override = default;

    GameObject& Owner() const { return *owner_; }
    Transform& Tf() const { return owner_->transform; }
    const ClassInfo& Class() const { return *class_; }

    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool e);
    bool IsActiveAndEnabled() const { return enabled_ && owner_->ActiveInHierarchy() && !owner_->IsMarked(); }

    // Lifecycle
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnStart() {}
    virtual void OnPhysics() {}
    virtual void OnFrame() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnTap() {}
    virtual unsigned PointerEvents() const { return 0; }
    virtual void OnPointerDown(const PointerEvent& e) {}
    virtual void OnClick(const PointerEvent& e) {}
    virtual void OnDragBegin(const PointerEvent& e) {}
    virtual void OnDrag(const PointerEvent& e) {}
    virtual void OnDragEnd(const PointerEvent& e) {}
    virtual void OnDestroy() {}

    // Shortcuts to the world of this component.
    TimeState& Time() const;
    SettingsStore& Store() const;
    const InputFrame& Input() const;
    void Log(std::string_view line) const;
    int RandomInt(int min, int max) const;
    float RandomFloat(float min, float max) const;
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    GameObject* FindPath(std::string_view path) const;
    GameObject* Spawn(const Ref<GameObject>& source, Vec3 position, float rotationZ = 0,
                      GameObject* parent = nullptr) const;
    void Destroy(GameObject* obj, float delay = 0) const;
    // Delayed call of one of this component's reflected methods, on game time.
    void Invoke(std::string_view method, float seconds);
    Vec3 Position() const { return owner_->transform.Position(); }
    void SetPosition(Vec3 p) const { owner_->transform.SetPosition(p); }

    bool HasStarted() const { return started_; }

private:
    friend class World;
    friend class GameObject;
    GameObject* owner_ = nullptr;
    const ClassInfo* class_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;      // OnCreate ran
    bool enableSent_ = false;   // OnEnable sent without a matching OnDisable
    bool started_ = false;      // OnStart ran
    bool startQueued_ = false;  // waiting in the start queue
    bool destroyed_ = false;    // OnDestroy ran
};

}  // namespace hd
