/*
 * Finds a component class's ClassInfo by typeid; T must already be registered, which the assert
 * checks only without NDEBUG.
 */
#pragma once
#include <cassert>
#include <typeindex>

#include "engine/reflect/Reflect.h"

namespace hd {
template <class T>
const ClassInfo& GameObject::ClassOf() {
    const ClassInfo* info = ClassRegistry::Get().FindType(typeid(T));
    assert(info && "component class not registered");
    return *info;
}
}  // namespace hd
