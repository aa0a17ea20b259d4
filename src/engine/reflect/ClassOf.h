/*
 * Finds the ClassInfo of a component type and casts components without a dynamic_cast each time.
 * The first cast from a class to a type runs dynamic_cast and stores the byte offset, or kNotA,
 * through LearnIsA. Later casts read it by the type's slot.
 */
#pragma once
#include <cassert>
#include <cstdint>
#include <type_traits>
#include <typeindex>

#include "engine/reflect/Reflect.h"

namespace hd {
template <class T>
const ClassInfo& GameObject::ClassOf() {
    const ClassInfo* info = ClassRegistry::Get().FindType(typeid(T));
    assert(info && "component class not registered");
    return *info;
}

template <class T, class C>
T* GameObject::As(C* c) {
    static_assert(std::is_same_v<C, Component>);
    if constexpr (std::is_same_v<std::remove_cv_t<T>, Component>) {
        return c;
    } else {
        const ClassInfo* info = c->class_;
        if (!info) return dynamic_cast<T*>(c);
        const uint32_t slot = IsASlot<std::remove_cv_t<T>>();
        if (slot < info->isA.size()) {
            const int32_t off = info->isA[slot];
            if (off == ClassInfo::kNotA) return nullptr;
            // One offset serves every object with this class_, as they share one layout.
            if (off != ClassInfo::kIsAUnknown) return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + off);
        }
        T* p = dynamic_cast<T*>(c);
        info->LearnIsA(slot, p ? static_cast<int32_t>(reinterpret_cast<char*>(p) - reinterpret_cast<char*>(c))
                               : ClassInfo::kNotA);
        return p;
    }
}
}  // namespace hd
