#pragma once
// Field and method descriptions of component classes. A class lists the fields a template may
// set (editor and public fields) and the methods bindings and delayed calls may name; the same
// list serves loading from JSON, copying at spawn and the data tests.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/Math.h"
#include "engine/reflect/Name.h"
#include "engine/scene/Ref.h"

namespace hd {

class Component;
class GameObject;
class LoadContext;
class Collider;

// Maps references of a source tree to their copies while spawning.
class CopyContext {
public:
    virtual ~CopyContext() = default;
    virtual Handle Remap(const Handle& h) const = 0;
};

// How one C++ type is read from JSON and copied. Lists and references are generic.
struct TypeOps {
    const char* name = "";
    void (*fromJson)(void* v, const nlohmann::json& j, LoadContext& ctx, const TypeOps& self) = nullptr;
    void (*copy)(void* dst, const void* src, const CopyContext& ctx, const TypeOps& self) = nullptr;
    // lists
    const TypeOps* elem = nullptr;
    size_t (*size)(const void*) = nullptr;
    void (*resize)(void*, size_t) = nullptr;
    void* (*at)(void*, size_t) = nullptr;
    const void* (*cat)(const void*, size_t) = nullptr;
    // component references: picks the component of the right class on an object
    Component* (*pick)(GameObject*) = nullptr;
    bool isRef = false;
    // Bytes of a value copied as plain memory (numbers, vectors, colours); 0 for everything else.
    size_t plainSize = 0;
};

// Built-in ops, defined in Reflect.cpp.
extern const TypeOps kBoolOps, kIntOps, kFloatOps, kStringOps, kVec2Ops, kVec3Ops, kRgbaOps, kObjectRefOps;
void ComponentRefFromJson(void* v, const nlohmann::json& j, LoadContext& ctx, const TypeOps& self);
void RefCopy(void* dst, const void* src, const CopyContext& ctx, const TypeOps& self);
void ListFromJson(void* v, const nlohmann::json& j, LoadContext& ctx, const TypeOps& self);
void ListCopy(void* dst, const void* src, const CopyContext& ctx, const TypeOps& self);

// Specialise for own struct types: static const TypeOps& Get();
template <class T, class Enable = void>
struct TypeOpsFor;

template <>
struct TypeOpsFor<bool> {
    static const TypeOps& Get() { return kBoolOps; }
};
template <>
struct TypeOpsFor<int> {
    static const TypeOps& Get() { return kIntOps; }
};
template <>
struct TypeOpsFor<float> {
    static const TypeOps& Get() { return kFloatOps; }
};
template <>
struct TypeOpsFor<std::string> {
    static const TypeOps& Get() { return kStringOps; }
};
template <>
struct TypeOpsFor<Vec2> {
    static const TypeOps& Get() { return kVec2Ops; }
};
template <>
struct TypeOpsFor<Vec3> {
    static const TypeOps& Get() { return kVec3Ops; }
};
template <>
struct TypeOpsFor<Rgba> {
    static const TypeOps& Get() { return kRgbaOps; }
};
template <>
struct TypeOpsFor<Ref<GameObject>> {
    static const TypeOps& Get() { return kObjectRefOps; }
};

template <class T>
struct TypeOpsFor<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static Component* Pick(GameObject* go);
    static const TypeOps& Get() {
        static const TypeOps ops = [] {
            TypeOps o;
            o.name = "component reference";
            o.fromJson = &ComponentRefFromJson;
            o.copy = &RefCopy;
            o.pick = &Pick;
            o.isRef = true;
            return o;
        }();
        return ops;
    }
};

template <class E, class A>
struct TypeOpsFor<std::vector<E, A>> {
    using V = std::vector<E, A>;
    static const TypeOps& Get() {
        static const TypeOps ops = [] {
            TypeOps o;
            o.name = "list";
            o.fromJson = &ListFromJson;
            o.copy = &ListCopy;
            o.elem = &TypeOpsFor<E>::Get();
            o.size = [](const void* v) { return static_cast<const V*>(v)->size(); };
            o.resize = [](void* v, size_t n) { static_cast<V*>(v)->resize(n); };
            o.at = [](void* v, size_t i) -> void* { return &(*static_cast<V*>(v))[i]; };
            o.cat = [](const void* v, size_t i) -> const void* { return &(*static_cast<const V*>(v))[i]; };
            return o;
        }();
        return ops;
    }
};

// A call target kept in data: {"target": "#Menu", "call": "BtnMethods.LoadLevel", "arg": 1}.
struct ArgValue {
    enum class Kind { None, Number, String, Bool, Object } kind = Kind::None;
    double number = 0;
    std::string text;
    bool flag = false;
    Ref<GameObject> object;
};

struct Binding {
    Ref<GameObject> target;
    Name call;  // "Class.Method"
    ArgValue arg;
};
template <>
struct TypeOpsFor<Binding> {
    static const TypeOps& Get();
};

enum class ArgKind { None, Int, Float, String, Bool, Object };

struct FieldDesc {
    std::string name;
    const TypeOps* ops = nullptr;
    std::function<void*(Component*)> address;
};

struct MethodDesc {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component*, const ArgValue&)> call;
};

struct ClassInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldDesc> fields;
    std::vector<MethodDesc> methods;
    // Whole-component check after the fields of a loaded component are read; reports through
    // LoadContext::Fail, so a bad combination of fields is a load error like a bad field.
    std::function<void(const Component&, LoadContext&)> check;
    // Whether the class overrides a trigger hook; the physics world calls no others.
    bool handlesTriggers = true;
    bool handlesPhysics = true;  // overrides OnPhysics
    bool handlesFrame = true;    // overrides OnFrame
    // Lifecycle hooks the class overrides (kHook* bits); the world calls no others.
    unsigned hooks = ~0u;
    static constexpr unsigned kHookCreate = 1, kHookEnable = 2, kHookDisable = 4, kHookStart = 8,
                              kHookDestroy = 16;
    // Drawn by the world's drawing (T::kDrawKind: sprite 1, particles 2, line 3, trail 4, canvas 5);
    // 0 for everything else. Lets drawing find its components without asking each one its type.
    int drawKind = 0;
    // Plain allocation of a new instance (what create does, without the wrappers).
    Component* (*make)() = nullptr;

    // How spawning copies the fields, learnt at the first copy (fields are plain members, so each
    // sits at a fixed place from the component's start): plain fields that touch are one block of
    // memory, the others a call each.
    struct CopyStep {
        std::ptrdiff_t offset = 0;
        size_t bytes = 0;              // a plain block
        const TypeOps* ops = nullptr;  // or a field copied by its type
    };
    struct CopyPlan {
        bool ready = false;
        bool remaps = false;  // some field may hold a reference (copies then remap into the tree)
        std::vector<CopyStep> steps;
    };
    mutable CopyPlan copyPlan;
    // Builds copyPlan from a live instance of the class.
    void LearnCopyPlan(Component* instance) const;
    void CopyFields(Component& dst, const Component& src, const CopyContext& ctx) const;

    const FieldDesc* FindField(std::string_view n) const;
    const MethodDesc* FindMethod(std::string_view n) const;

    // Whether an instance is-a T, per asked type T (IsASlot<T>()): the offset from the component
    // to its T part, or one of these. Fixed per class, so dynamic_cast is asked once per pair.
    static constexpr int32_t kIsAUnknown = INT16_MIN, kNotA = INT16_MIN + 1;
    mutable std::vector<int16_t> isA;
    void LearnIsA(uint32_t slot, int32_t offset) const;
};

// A small number per type asked through GameObject::As, given at its first question.
uint32_t NewIsASlot();
inline constexpr size_t kIsARoom = 256;  // types a class's is-a answers have room for from the start
template <class T>
uint32_t IsASlot() {
    static const uint32_t slot = NewIsASlot();
    return slot;
}

template <class C>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    template <class F>
    ClassBuilder& Field(const char* name, F C::*member) {
        FieldDesc d;
        d.name = name;
        d.ops = &TypeOpsFor<F>::Get();
        d.address = [member](Component* c) -> void* { return &(static_cast<C*>(c)->*member); };
        info_.fields.push_back(std::move(d));
        return *this;
    }

    ClassBuilder& Method(const char* name, void (C::*m)()) {
        return Add(name, ArgKind::None, [m](Component* c, const ArgValue&) { (static_cast<C*>(c)->*m)(); });
    }
    ClassBuilder& Method(const char* name, void (C::*m)(int)) {
        return Add(name, ArgKind::Int, [m](Component* c, const ArgValue& a) {
            (static_cast<C*>(c)->*m)(static_cast<int>(a.number));
        });
    }
    ClassBuilder& Method(const char* name, void (C::*m)(float)) {
        return Add(name, ArgKind::Float, [m](Component* c, const ArgValue& a) {
            (static_cast<C*>(c)->*m)(static_cast<float>(a.number));
        });
    }
    ClassBuilder& Method(const char* name, void (C::*m)(bool)) {
        return Add(name, ArgKind::Bool, [m](Component* c, const ArgValue& a) {
            (static_cast<C*>(c)->*m)(a.kind == ArgValue::Kind::Bool ? a.flag : a.number != 0);
        });
    }
    ClassBuilder& Method(const char* name, void (C::*m)(const std::string&)) {
        return Add(name, ArgKind::String,
                   [m](Component* c, const ArgValue& a) { (static_cast<C*>(c)->*m)(a.text); });
    }
    ClassBuilder& Method(const char* name, void (C::*m)(std::string)) {
        return Add(name, ArgKind::String,
                   [m](Component* c, const ArgValue& a) { (static_cast<C*>(c)->*m)(a.text); });
    }
    ClassBuilder& Method(const char* name, void (C::*m)(GameObject*)) {
        return Add(name, ArgKind::Object,
                   [m](Component* c, const ArgValue& a) { (static_cast<C*>(c)->*m)(a.object.Get()); });
    }

    ClassBuilder& Check(void (*fn)(const C&, LoadContext&)) {
        info_.check = [fn](const Component& c, LoadContext& ctx) { fn(static_cast<const C&>(c), ctx); };
        return *this;
    }

private:
    ClassBuilder& Add(const char* name, ArgKind k, std::function<void(Component*, const ArgValue&)> f) {
        info_.methods.push_back(MethodDesc{name, k, std::move(f)});
        return *this;
    }
    ClassInfo& info_;
};

// False only when T certainly keeps Component's empty trigger hooks; an override that is not
// public cannot be seen from here and counts as handling them.
template <class T>
constexpr bool HandlesTriggers() {
    using Hook = void (Component::*)(Collider&);
    if constexpr (requires {
                      &T::OnTriggerEnter;
                      &T::OnTriggerStay;
                      &T::OnTriggerExit;
                  })
        return !std::is_same_v<decltype(&T::OnTriggerEnter), Hook> ||
               !std::is_same_v<decltype(&T::OnTriggerStay), Hook> ||
               !std::is_same_v<decltype(&T::OnTriggerExit), Hook>;
    else
        return true;
}

// Whether T overrides a per-tick hook: only those components are visited in that phase.
template <class T>
constexpr bool HandlesPhysics() {
    if constexpr (requires { &T::OnPhysics; })
        return !std::is_same_v<decltype(&T::OnPhysics), void (Component::*)()>;
    else
        return true;
}
template <class T>
constexpr bool HandlesFrame() {
    if constexpr (requires { &T::OnFrame; })
        return !std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>;
    else
        return true;
}

// Whether T overrides a lifecycle hook (as HandlesFrame does for OnFrame).
#define HD_OVERRIDES_HOOK(T, Hook)                                             \
    [] {                                                                       \
        if constexpr (requires { &T::Hook; })                                  \
            return !std::is_same_v<decltype(&T::Hook), void (Component::*)()>; \
        else                                                                   \
            return true;                                                       \
    }()
template <class T>
constexpr unsigned LifecycleHooks() {
    return (HD_OVERRIDES_HOOK(T, OnCreate) ? ClassInfo::kHookCreate : 0u) |
           (HD_OVERRIDES_HOOK(T, OnEnable) ? ClassInfo::kHookEnable : 0u) |
           (HD_OVERRIDES_HOOK(T, OnDisable) ? ClassInfo::kHookDisable : 0u) |
           (HD_OVERRIDES_HOOK(T, OnStart) ? ClassInfo::kHookStart : 0u) |
           (HD_OVERRIDES_HOOK(T, OnDestroy) ? ClassInfo::kHookDestroy : 0u);
}
#undef HD_OVERRIDES_HOOK

// Every component class, registered once by RegisterComponents().
class ClassRegistry {
public:
    static ClassRegistry& Get();

    // T must provide: static void Describe(ClassBuilder<T>&).
    template <class T>
    ClassInfo& Add(const char* name) {
        auto it = byName_.find(name);
        if (it != byName_.end()) return *it->second;
        auto info = std::make_unique<ClassInfo>();
        info->name = name;
        info->type = typeid(T);
        info->create = [] { return std::unique_ptr<Component>(new T()); };
        info->make = []() -> Component* { return new T(); };
        info->handlesTriggers = HandlesTriggers<T>();
        info->handlesPhysics = HandlesPhysics<T>();
        info->handlesFrame = HandlesFrame<T>();
        info->hooks = LifecycleHooks<T>();
        if constexpr (requires { T::kDrawKind; }) info->drawKind = T::kDrawKind;
        info->isA.assign(kIsARoom, ClassInfo::kIsAUnknown);  // learnt later without growing
        ClassBuilder<T> b(*info);
        T::Describe(b);
        ClassInfo* raw = info.get();
        byName_[name] = raw;
        byType_[typeid(T)] = raw;
        all_.push_back(std::move(info));
        return *raw;
    }
    const ClassInfo* Find(std::string_view name) const;
    const ClassInfo* FindType(std::type_index t) const;
    const std::vector<std::unique_ptr<ClassInfo>>& All() const { return all_; }

private:
    std::unordered_map<std::string, ClassInfo*> byName_;
    std::unordered_map<std::type_index, ClassInfo*> byType_;
    std::vector<std::unique_ptr<ClassInfo>> all_;
};

// Calls a bound method by "Class.Method" on the target object. Returns false (and logs through
// the world) when the class or the method is missing.
bool CallBinding(const Binding& b);
// Calls a reflected method by name on one component; false when it has no such method.
bool CallMethod(Component& c, std::string_view method, const ArgValue& arg = {});

}  // namespace hd

#include "engine/reflect/ReflectImpl.h"
