/*
 * Places its object on the target each frame and counts down the timers of its effects. Cryonize
 * changes moveMulti on the TargetController and HyperOxide pushes the target; both only start or
 * extend an effect, and OnFrame ends it when its timer runs out.
 */
#include "ship/Player.h"

#include "core/Names.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/World.h"
#include "ship/TargetController.h"

namespace game {

void Player::Describe(hd::ClassBuilder<Player>& b) {
    b.Field("target", &Player::target)
        .Field("slowingPS", &Player::slowingPS)
        .Field("hyperOxidePS", &Player::hyperOxidePS)
        .Field("timeTrail", &Player::timeTrail)
        .Method("ControlTrail", &Player::ControlTrail)
        .Method("DestroyTrail", &Player::DestroyTrail);
}

void Player::OnStart() {
    hd::GameObject* panel = Find(hd::names::kPanel);
    if (!panel) panel = Find(hd::names::kFomPanel);
    if (panel) _targetController = panel->GetComponent<TargetController>();
    if (slowingPS) slowingPSM = slowingPS->GetComponent<hd::ParticleEmitter>();
    if (!target) target = Find(hd::names::kTarget);
}

void Player::OnFrame() {
    float dt = Time().delta;
    hyperoxide -= dt;
    cryonic -= dt;
    helpTrail -= dt;

    if (slowing != 0 && cryonic < 0) {
        // Multiplying back by (1 - slowing) undoes the single division Cryonize made.
        if (_targetController) _targetController->moveMulti = (1 - slowing) * _targetController->moveMulti;
        slowing = 0;
        if (slowingPSM) slowingPSM->startLifetime = 0;
    }
    if (hyperoxide <= 0) {
        forcing = 0;
        if (hyperOxidePS) hyperOxidePS->SetActive(false);
    }

    hd::GameObject* t = target.Get();
    if (!t) {
        target = Find(hd::names::kTarget);
        return;
    }
    // The ship is placed before the push, so it follows each push one frame later.
    SetPosition(t->transform.Position());
    // Per frame, not scaled by the frame delta.
    t->transform.Translate({0, forcing, 0});
}

void Player::Cryonize(float time, float reductionSpeed) {
    // Divides only when no slowing is running, so hits do not stack: with 0.5 a moveMulti of 1
    // becomes 2, and a second hit leaves it at 2.
    if (cryonic <= 0 && _targetController)
        _targetController->moveMulti = _targetController->moveMulti / (1 - reductionSpeed);
    // Keeps the longer time: 2 on top of a remaining 3 stays 3.
    if (time > cryonic) cryonic = time;
    slowing = reductionSpeed;
    if (slowingPSM) slowingPSM->startLifetime = 1;
}

void Player::HyperOxide(float time, float force) {
    if (time > hyperoxide) hyperoxide = time;
    forcing = force;
    if (hyperOxidePS) hyperOxidePS->SetActive(true);
}

void Player::ControlTrail(bool isEnable) {
    if (isEnable && timeTrail) {
        timeTrail->startLifetime = 0.3f;
        helpTrail = 0.3f;
        nowTrail = true;
    } else {
        Invoke("DestroyTrail", 0.3f);
        nowTrail = false;
    }
}

void Player::DestroyTrail() {
    // A delayed call may be out of date: nowTrail shows that the trail was enabled again, and a
    // positive helpTrail that this was less than 0.3 s ago. Either one keeps the trail.
    if (!nowTrail && helpTrail <= 0 && timeTrail) timeTrail->startLifetime = 0;
}

}  // namespace game
