/*
 * Counts down from start and then detaches the object; the check repeats every frame, so a parent
 * gained later is dropped too.
 */
#include "enemies/NoParent.h"

#include "engine/scene/World.h"

namespace game {

void NoParent::Describe(hd::ClassBuilder<NoParent>& b) {
    b.Field("time", &NoParent::time);
}

void NoParent::OnStart() {
    timer = time;
}

void NoParent::OnFrame() {
    timer -= Time().delta;
    if (timer <= 0 && Tf().Parent()) Tf().SetParent(nullptr, true);
}

}  // namespace game
