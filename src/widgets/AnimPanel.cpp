#include "widgets/AnimPanel.h"

#include <algorithm>

#include "engine/anim/Animation.h"

namespace game {

namespace {
// The speed grows on every opening; held finite so a long session never reaches infinity
// (a clip time of inf would leave the pose undefined).
constexpr float kMaxSpeed = 1e30f;
}  // namespace

void AnimPanel::Describe(hd::ClassBuilder<AnimPanel>& b) {
    b.Field("anim", &AnimPanel::anim).Field("nameAnim", &AnimPanel::nameAnim);
}

void AnimPanel::OnEnable() {
    if (!anim) return;
    bool has = false;
    for (auto& c : anim->clips) has = has || c.name == nameAnim;
    if (!has) return;
    anim->speed = std::min(anim->speed * 10000.0f, kMaxSpeed);
}

}  // namespace game
