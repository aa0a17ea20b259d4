#include "enemies/AnimationMethods.h"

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

void AnimationMethods::OnStart() {}
void AnimationMethods::OnDestroy() {}
void AnimationMethods::Spawn() {}
void AnimationMethods::Death() {}

}  // namespace game
