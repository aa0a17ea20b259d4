/*
 * Runs a carried one-off weapon from arming to removal. OnStart sets up sprite, button and firing
 * figures by type, so the type and the parent must be in place before it runs. Use then either
 * spawns an effect and ends the object at once, or sets firing, after which OnFrame shoots a
 * series at intervals and schedules the end. Type 5 differs: it holds a laser for a fixed time.
 * These paths end in Death, which destroys the owning object.
 */
#include "enhancers/Enhancers.h"

#include <cmath>

#include "core/Names.h"
#include "enemies/TowerLaser.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"

namespace game {

void Enhancers::Describe(hd::ClassBuilder<Enhancers>& b) {
    b.Field("type", &Enhancers::type)
        .Field("stormBullet", &Enhancers::stormBullet)
        .Field("sphericLightning", &Enhancers::sphericLightning)
        .Field("endothermicRocket", &Enhancers::endothermicRocket)
        .Field("corrosiveMine", &Enhancers::corrosiveMine)
        .Field("protoneDetonation", &Enhancers::protoneDetonation)
        .Field("shield", &Enhancers::shield)
        .Field("cloneBullet", &Enhancers::cloneBullet)
        .Field("animatedStorm", &Enhancers::animatedStorm)
        .Field("sprites", &Enhancers::sprites)
        .Field("buttons", &Enhancers::buttons)
        .Method("Use", &Enhancers::Use)
        .Method("Death", &Enhancers::Death)
        .Method("DisableLaser", &Enhancers::DisableLaser);
}

void Enhancers::OnStart() {
    if (hd::GameObject* p = Tf().Parent()) {
        const hd::Vec3 ps = p->transform.LocalScale();
        Tf().SetLocalScale({ps.x, ps.y, 1});
    }
    camTransform = FindWithTag(hd::tags::kMainCamera);
    currentSprite = Owner().GetComponent<hd::SpriteRenderer>();

    // Types count from 1 and the list from 0, so type 8 takes buttons[7]; a type outside the list
    // gets no button.
    if (type >= 1 && static_cast<size_t>(type) <= buttons.size()) {
        const hd::Vec3 cam = camTransform ? camTransform->transform.Position() : hd::Vec3{};
        hd::GameObject* btn = Spawn(buttons[static_cast<size_t>(type - 1)], {cam.x, cam.y - 10.5f, 0}, 0);
        currentBtn = btn;
        if (btn) {
            Log("btn");
            if (camTransform) btn->transform.SetParent(camTransform.Get(), true);
        }
    }
    _laserscript = Owner().GetComponent<TowerLaser>();

    if (currentSprite && type >= 1 && static_cast<size_t>(type) <= sprites.size())
        currentSprite->shape = sprites[static_cast<size_t>(type - 1)];
    if (type == 6 && currentSprite) currentSprite->order = 1;
    // Type 1 fires 5 volleys 0.25 s apart, so the last comes about 1.25 s after Use, and the
    // object goes about 0.7 s later. The other types leave timeLive at its default of 0.
    switch (type) {
        case 1:
            firerate = 0.25f, series = 5, timeLive = 0.7f;
            break;
        case 3:
            firerate = 0.5f, series = 4;
            break;
        case 4:
            firerate = 1.5f, series = 2;
            break;
        default:
            series = 1;
            break;
    }
}

void Enhancers::OnFrame() {
    if (type == 6) {
        if (hd::GameObject* p = Tf().Parent()) {
            const hd::Vec3 ps = p->transform.LocalScale();
            // Cancels the parent's scale: under a parent at 0.5 the local scale becomes 2. A zero
            // scale is skipped to avoid dividing by it.
            if (ps.x != 0 && ps.y != 0) Tf().SetLocalScale({1 / ps.x, 1 / ps.y, 1});
        }
    }
    // Shown in slow motion, hidden under the finger, left as it is while the game is paused.
    const float scale = Time().scale;
    if (hd::GameObject* btn = currentBtn.Get()) {
        if (std::fabs(scale - 0.1f) < 1e-4f)
            btn->SetActive(true);
        else if (scale == 1)
            btn->SetActive(false);
    }

    timerFirerate -= Time().delta;
    if (timerFirerate <= 0 && firing) {
        if (series <= 0) {
            ScheduleDeath();
            return;
        }
        Shoot();
        timerFirerate = firerate;
        series -= 1;
    }
    if (series <= 0) ScheduleDeath();
}

void Enhancers::Shoot() {
    const hd::Vec3 at = Position();
    switch (type) {
        case 4:
            Spawn(corrosiveMine, at, 0);
            break;
        case 3:
            Spawn(endothermicRocket, at, right ? 30.0f : -30.0f);
            right = !right;
            break;
        case 1: {
            const float a = RandomFloat(0, 36);
            // 20 bullets 18 degrees apart close the full 360; the random start turns each ring.
            for (int i = 0; i < 20; ++i) Spawn(stormBullet, at, a + 18.0f * static_cast<float>(i));
            break;
        }
        default:
            break;
    }
}

void Enhancers::ScheduleDeath() {
    // OnFrame comes here on every frame once the series is spent, so the flag keeps it to one
    // Invoke.
    if (deathScheduled_) return;
    deathScheduled_ = true;
    Invoke("Death", timeLive);
}

void Enhancers::Use() {
    const hd::Vec3 at = Position();
    switch (type) {
        case 1:
            if (currentSprite) currentSprite->color.a = 0;
            Spawn(animatedStorm, at, 0, &Owner());
            firing = true;
            // The timer has been running down since OnStart, so without this reset the first
            // volley would come on the next frame.
            timerFirerate = firerate;
            break;
        case 3:
        case 4:
            firing = true;
            timerFirerate = firerate;
            break;
        case 2:
            Spawn(sphericLightning, at + hd::Vec3{0, 1 / 1.5f, 0}, 0);
            Death();
            break;
        case 5:
            if (_laserscript) _laserscript->CreateLaser();
            Invoke("DisableLaser", 4.5f);
            break;
        case 6:
            Spawn(protoneDetonation, at, 0);
            Death();
            break;
        case 7:
            // Hung on the enhancer's parent because the enhancer itself is destroyed next.
            if (hd::GameObject* s = Spawn(shield, at, 0)) s->transform.SetParent(Tf().Parent(), true);
            Death();
            break;
        case 8:
            Spawn(cloneBullet, at, 0);
            Death();
            break;
        default:
            break;
    }
    // From here on OnFrame no longer toggles the button, which destroys itself after the tap.
    currentBtn = nullptr;
}

void Enhancers::Death() {
    Destroy(&Owner());
}

void Enhancers::DisableLaser() {
    if (_laserscript) _laserscript->EndLaser();
    Death();
}

}  // namespace game
