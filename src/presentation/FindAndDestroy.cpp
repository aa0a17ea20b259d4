/*
 * Looks the name up once, at start; without a match nothing happens and no retry follows.
 */
#include "presentation/FindAndDestroy.h"

#include "engine/scene/World.h"

namespace game {

void FindAndDestroy::Describe(hd::ClassBuilder<FindAndDestroy>& b) {
    b.Field("name", &FindAndDestroy::name);
}

void FindAndDestroy::OnStart() {
    if (hd::GameObject* target = Find(name)) Destroy(target);
}

}  // namespace game
