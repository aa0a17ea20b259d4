/*
 * Defines Pick separately from its declaration, because GetComponent needs the full GameObject
 * class.
 */
#pragma once
#include "engine/scene/GameObject.h"

namespace hd {
template <class T>
Component* TypeOpsFor<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>>::Pick(GameObject* go) {
    return go ? go->template GetComponent<T>() : nullptr;
}
}  // namespace hd
