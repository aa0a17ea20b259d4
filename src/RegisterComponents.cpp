#include "RegisterComponents.h"

#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "state/VarsManager.h"

namespace game {

void RegisterComponents() {
    auto& r = hd::ClassRegistry::Get();
    // Engine components
    r.Add<hd::Camera>("Camera");
    r.Add<hd::Collider>("Collider");

    // Game state
    r.Add<VarsManager>("VarsManager");
}

}  // namespace game

namespace game {

void ResetStatics() {
    VarsManager::instance = nullptr;
    VarsManager::shell = true;
}

}  // namespace game
