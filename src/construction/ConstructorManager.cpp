/*
 * Registers the part lists under their field names and makes the first component created the
 * shared instance, whose owner is then kept across scene loads.
 */
#include "construction/ConstructorManager.h"

#include "engine/scene/World.h"

namespace game {

void ConstructorManager::Describe(hd::ClassBuilder<ConstructorManager>& b) {
    b.Field("cores", &ConstructorManager::cores)
        .Field("rightWings", &ConstructorManager::rightWings)
        .Field("leftWings", &ConstructorManager::leftWings)
        .Field("cabines", &ConstructorManager::cabines)
        .Field("tails", &ConstructorManager::tails)
        .Field("superWeapons", &ConstructorManager::superWeapons)
        .Field("A1superWeapons", &ConstructorManager::A1superWeapons)
        .Field("minies", &ConstructorManager::minies)
        .Field("underMinies", &ConstructorManager::underMinies);
}

void ConstructorManager::OnCreate() {
    // A component created while another is registered leaves here, so it neither replaces the
    // instance nor keeps its own owner alive.
    if (instance != nullptr) return;
    instance = this;
    GetWorld().DontDestroyOnLoad(&Owner());
}

}  // namespace game
