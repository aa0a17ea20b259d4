#include "presentation/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "combat/HPShip.h"
#include "core/Names.h"
#include "core/Trig.h"
#include "engine/scene/World.h"

namespace game {

void CameraShake::Describe(hd::ClassBuilder<CameraShake>& b) {
    b.Field("threshold", &CameraShake::threshold)
        .Field("strength", &CameraShake::strength)
        .Field("maxStrength", &CameraShake::maxStrength)
        .Field("duration", &CameraShake::duration);
}

void CameraShake::OnFrame() {
    // Real time: a fatal hit stops the game, and its shake still plays out.
    const float dt = Time().unscaledDelta;
    Tf().Translate(-applied_);
    applied_ = {};

    if (!ship_) {
        if (hd::GameObject* s = FindWithTag(hd::tags::kPlayer)) ship_ = s->GetComponent<HPShip>();
        if (ship_) last_ = ship_->hitPoints;
    }
    if (HPShip* s = ship_.Get()) {
        const int lost = last_ - s->hitPoints;
        last_ = s->hitPoints;
        if (lost >= threshold) {
            amplitude_ = std::max(amplitude_ * left_ / std::max(duration, 1e-3f),
                                  std::min(maxStrength, strength * static_cast<float>(lost)));
            left_ = duration;
        }
    }
    if (left_ <= 0) return;
    left_ -= dt;
    phase_ += dt;
    // Two incommensurate wobbles fading out; no draw from the game's random numbers.
    const float k = amplitude_ * std::max(0.0f, left_) / std::max(duration, 1e-3f);
    applied_ = {k * hd::Sin(phase_ * 91.0f), k * hd::Cos(phase_ * 67.0f), 0};
    Tf().Translate(applied_);
}

}  // namespace game
