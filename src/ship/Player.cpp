#include "ship/Player.h"

#include "engine/render/ParticleEmitter.h"

namespace game {

void Player::Describe(hd::ClassBuilder<Player>& b) {
    b.Field("target", &Player::target)
        .Field("slowingPS", &Player::slowingPS)
        .Field("hyperOxidePS", &Player::hyperOxidePS)
        .Field("timeTrail", &Player::timeTrail)
        .Method("ControlTrail", &Player::ControlTrail)
        .Method("DestroyTrail", &Player::DestroyTrail);
}

void Player::OnStart() {}
void Player::OnFrame() {}
void Player::Cryonize(float time, float reductionSpeed) {}
void Player::HyperOxide(float time, float force) {}
void Player::ControlTrail(bool isEnable) {}
void Player::DestroyTrail() {}

}  // namespace game
