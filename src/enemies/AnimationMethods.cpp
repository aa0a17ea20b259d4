/*
 * Schedules an object's own removal and a one-off spawn when it starts, and can leave a spawned
 * object behind when it is destroyed. The strings given to Invoke match the method names
 * registered in Describe, so they must be renamed together.
 */
#include "enemies/AnimationMethods.h"

#include "state/GameProcesses.h"

namespace game {

void AnimationMethods::Describe(hd::ClassBuilder<AnimationMethods>& b) {
    b.Field("isDestroy", &AnimationMethods::isDestroy)
        .Field("timeDestroy", &AnimationMethods::timeDestroy)
        .Field("idsInstObj", &AnimationMethods::idsInstObj)
        .Field("instObj", &AnimationMethods::instObj)
        .Field("invoking", &AnimationMethods::invoking)
        .Field("instOnDeath", &AnimationMethods::instOnDeath)
        .Method("Spawn", &AnimationMethods::Spawn)
        .Method("Death", &AnimationMethods::Death);
}

void AnimationMethods::OnStart() {
    if (isDestroy) Invoke("Death", timeDestroy);
    // With instOnDeath also set, an object that outlives this timer can spawn instObj twice: now
    // and again on destruction.
    if (idsInstObj) Invoke("Spawn", invoking);
}

void AnimationMethods::OnDestroy() {
    // Objects torn down with their scene, or outside a level, leave nothing behind.
    if (instOnDeath && GameProcesses::instance && GameProcesses::instance->canInstantiate) Spawn();
}

void AnimationMethods::Spawn() {
    Spawn(instObj, Position(), 0);
}

void AnimationMethods::Death() {
    Destroy(&Owner());
}

}  // namespace game
