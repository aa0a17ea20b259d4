/*
 * Keeps the health of enemies, meteors and bosses from scaling at the start to the payout at
 * removal. Weapons call TakeDamage and the status methods, which only change numbers; OnFrame runs
 * the timers, takes the periodic damage and calls Death once the points are gone. Death removes an
 * ordinary enemy at once and leaves a boss burning for five seconds. OnDestroy then gives back the
 * enemy's share of the level count and pays the reward, so both depend on removal and not on the
 * killing hit.
 */
#include "combat/HPEnemy.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Names.h"
#include "core/Saturating.h"
#include "enemies/TowerFire.h"
#include "enemies/TowerLaser.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "l10n/Texts.h"
#include "level/SceneManager.h"
#include "state/Difficulty.h"
#include "state/SavedKeys.h"
#include "state/VarsManager.h"

namespace game {

namespace {

// Null both for an empty reference and for an object without an emitter; ShowEffect accepts
// either.
hd::ParticleEmitter* EmitterOf(const hd::Ref<hd::GameObject>& obj) {
    return obj ? obj->GetComponent<hd::ParticleEmitter>() : nullptr;
}

void ShowEffect(const hd::Ref<hd::ParticleEmitter>& emitter, float lifetime, float size) {
    // Looked up once: every enemy hides its idle effects every frame.
    hd::ParticleEmitter* e = emitter.Get();
    if (!e) return;
    e->startLifetime = lifetime;
    e->startSize = size;
}

void HideEffect(const hd::Ref<hd::ParticleEmitter>& emitter) {
    ShowEffect(emitter, 0, 0);
}

}  // namespace

void HPEnemy::Describe(hd::ClassBuilder<HPEnemy>& b) {
    b.Field("hitPoints", &HPEnemy::hitPoints)
        .Field("priceForManager", &HPEnemy::priceForManager)
        .Field("moneyReward", &HPEnemy::moneyReward)
        .Field("isDamaging", &HPEnemy::isDamaging)
        .Field("takeTickDamage", &HPEnemy::takeTickDamage)
        .Field("onFire", &HPEnemy::onFire)
        .Field("fireDamage", &HPEnemy::fireDamage)
        .Field("corrosion", &HPEnemy::corrosion)
        .Field("corrosionDamage", &HPEnemy::corrosionDamage)
        .Field("instability", &HPEnemy::instability)
        .Field("damageReduction", &HPEnemy::damageReduction)
        .Field("annihilation", &HPEnemy::annihilation)
        .Field("annihilationDamage", &HPEnemy::annihilationDamage)
        .Field("enhancePickup", &HPEnemy::enhancePickup)
        .Field("chanceEnhance", &HPEnemy::chanceEnhance)
        .Field("immuniteFire", &HPEnemy::immuniteFire)
        .Field("immuniteCorrosive", &HPEnemy::immuniteCorrosive)
        .Field("immuniteAnnigilation", &HPEnemy::immuniteAnnigilation)
        .Field("immuniteMultiplying", &HPEnemy::immuniteMultiplying)
        .Field("firePS", &HPEnemy::firePS)
        .Field("corrosivePS", &HPEnemy::corrosivePS)
        .Field("annigilationPS", &HPEnemy::annigilationPS)
        .Field("multipliingPS", &HPEnemy::multipliingPS)
        .Field("bossHP", &HPEnemy::bossHP)
        .Field("bossDeath", &HPEnemy::bossDeath)
        .Method("TakeDamage", &HPEnemy::TakeDamage);
}

void HPEnemy::OnStart() {
    firePSM = EmitterOf(firePS);
    corrosivePSM = EmitterOf(corrosivePS);
    multipliingPSM = EmitterOf(multipliingPS);
    annihilationPSM = EmitterOf(annigilationPS);

    if (hd::GameObject* manager = Find(hd::names::kEnemyManager)) {
        _sceneManager = manager->GetComponent<SceneManager>();
        // A boss is left out because CheckBossHPReward replaces its hit points below.
        if (_sceneManager && !bossHP) hitPoints = hitPoints * _sceneManager->hpMultiplier;
    }
    if (priceForManager >= 1 && _sceneManager) _sceneManager->sceneCountEnemies += priceForManager;
    // Rounded down to whole money: a reward of 5 at a multiplier of 1.5 becomes 7. A boss's reward
    // is replaced below, so the multiplier does not reach it.
    if (moneyReward >= 1 && SceneManager::instance)
        moneyReward = static_cast<int>(std::floor(SceneManager::instance->rewardMultiplier * moneyReward));

    if (bossHP) {
        CheckBossHPReward(SavedKeys::ReadInt(*this, "LevelIndex"));
        // The director keeps the bar hidden until now, where a search by name cannot see it.
        hd::GameObject* backbar = Find(hd::names::kBossBackbar);
        if (!backbar && _sceneManager && _sceneManager->bossBar) backbar = _sceneManager->bossBar.Get();
        if (backbar) {
            bossBarObj = backbar;
            backbar->SetActive(true);
        }
        if (hd::GameObject* label = Find(hd::names::kBossHpLabel)) textHP = label->GetComponent<hd::Text>();
        if (hd::GameObject* image = Find(hd::names::kBossBar)) bar = image->GetComponent<hd::Image>();
    }
    // Has to follow CheckBossHPReward, which overwrites the hit points; placed earlier, the
    // difficulty would be lost on bosses.
    hitPoints *= RulesOf(SavedDifficulty(Store())).enemyHitPoints;
    // Taken after all scaling, so the boss bar starts full.
    if (bossHP) maxhp = hitPoints;
}

// Replaces whatever points and reward the boss was set up with. Each bound is the last level of
// its band: level 20 has base 650, which gives about 585 to 780 points, and level 21 already uses
// 950.
void HPEnemy::CheckBossHPReward(int lvl) {
    float r = RandomFloat(0.9f, 1.2f);
    float base;
    int reward;
    if (lvl <= 5) {
        base = 400;
        reward = RandomInt(100, 150);
    } else if (lvl <= 20) {
        base = 650;
        reward = RandomInt(150, 200);
    } else if (lvl <= 40) {
        base = 950;
        reward = RandomInt(200, 250);
    } else if (lvl <= 55) {
        base = 1150;
        reward = RandomInt(250, 300);
    } else {
        base = 1350;
        reward = RandomInt(300, 350);
    }
    hitPoints = std::floor(r * base);
    moneyReward = reward;
}

void HPEnemy::OnFrame() {
    const float dt = Time().delta;

    if (bossHP) {
        if (textHP)
            textHP->text =
                Text(GetWorld(), "hud.hp") + std::to_string(static_cast<int>(std::ceil(hitPoints)));
        // A zero maximum would make the division meaningless, so the bar is then left alone.
        if (bar && maxhp > 0) bar->fillAmount = hitPoints / maxhp;
    }

    // The timers run down even while no effect is active, so the first tick of a fresh effect
    // usually falls in the next frame instead of a full period later.
    timerTick -= dt;
    timerTickFire -= dt;
    timerTickCorrosion -= dt;
    timerAnnihilate -= dt;
    onFire -= dt;
    corrosion -= dt;
    annihilation -= dt;
    instability -= dt;

    // Timers are reset to their period rather than advanced by it: ticks land on frame boundaries.
    if (timerTick <= 0 && isDamaging) {
        timerTick = 0.1f;
        hitPoints -= takeTickDamage;
    }
    // A burn of 1 second ticks about three times: at once, after 0.4 and after 0.8 seconds. Status
    // ticks subtract directly and ignore damageReduction.
    if (timerTickFire <= 0 && onFire > 0) {
        timerTickFire = 0.4f;
        hitPoints -= fireDamage;
    }
    if (timerTickCorrosion <= 0 && corrosion > 0) {
        timerTickCorrosion = 1;
        hitPoints -= corrosionDamage;
    }
    if (timerAnnihilate <= 0 && annihilation > 0) {
        timerAnnihilate = 0.1f;
        hitPoints -= annihilationDamage;
    }

    // The reduction lasts no longer than the instability, so a value put in damageReduction alone
    // is cleared in the next frame.
    if (instability <= 0) {
        damageReduction = 0;
        HideEffect(multipliingPSM);
    }
    if (onFire <= 0) HideEffect(firePSM);
    if (corrosion <= 0) HideEffect(corrosivePSM);
    if (annihilation <= 0) HideEffect(annihilationPSM);

    // Checked once after all ticks, so several hits and ticks in one frame lead to a single Death
    // call from here.
    if (hitPoints <= 0) {
        hitPoints = 0;
        Death();
    }
}

// With damageReduction at -0.5 a hit of 10 costs 15. The result stops at zero, and the death
// itself waits for OnFrame.
void HPEnemy::TakeDamage(float damage) {
    if (damageReduction < 0) Log("multiplie");
    hitPoints = std::max(hitPoints - (1 - damageReduction) * damage, 0.0f);
}

void HPEnemy::Arson(float time, float damage) {
    if (immuniteFire) return;
    ShowEffect(firePSM, 0.75f, 0.15f);
    // The longer duration wins but the newest damage always does: with 3 seconds left, a call with
    // 2 seconds keeps the 3 and still replaces fireDamage. The corrosion and annihilation methods
    // follow the same rule.
    if (time > onFire) onFire = time;
    fireDamage = damage;
}

void HPEnemy::MakeCorrosive(float time, float damage) {
    if (immuniteCorrosive) return;
    ShowEffect(corrosivePSM, 1, 0.25f);
    if (time > corrosion) corrosion = time;
    corrosionDamage = damage;
}

void HPEnemy::MakeAnnihilation(float time, float damage) {
    if (immuniteAnnigilation) return;
    ShowEffect(annihilationPSM, 0.3f, 0.7f);
    if (time > annihilation) annihilation = time;
    annihilationDamage = damage;
}

void HPEnemy::Destabilize(float time, float dR) {
    if (immuniteMultiplying) return;
    ShowEffect(multipliingPSM, 0.85f, 0.4f);
    if (time > instability) instability = time;
    // Set and not accumulated, so repeated calls do not stack: dR 1.5 gives -0.5 each time, and
    // hits count 1.5 times.
    damageReduction = 1 - dR;
}

void HPEnemy::Death() {
    // Rolled on every call: a dying boss rolls again each frame until it is removed.
    int n = RandomInt(1, 101);
    // The roll is at least 1, so a chance of 0 never drops anything.
    if (n <= chanceEnhance) Spawn(enhancePickup, Position(), 0);
    if (!bossHP) {
        Destroy(&Owner());
        return;
    }
    // OnFrame keeps calling while the points stay at zero, so without this the death effect would
    // be spawned again in every frame of the boss's last five seconds.
    if (died) return;
    Spawn(bossDeath, Position(), 0, &Owner());
    Destroy(&Owner(), 5);
    died = true;
    Disarm(Owner());
}

// A beaten boss burns for its last seconds without fighting on: its guns stop and its beams go out.
void HPEnemy::Disarm(hd::GameObject& part) {
    if (auto* gun = part.GetComponent<TowerFire>()) gun->SetEnabled(false);
    if (auto* laser = part.GetComponent<TowerLaser>()) {
        laser->EndLaser();
        laser->SetEnabled(false);
    }
    // Goes through the whole tree because guns may sit on nested parts. It runs once, so a gun
    // attached later would keep firing.
    for (hd::GameObject* child : part.transform.Children()) Disarm(*child);
}

void HPEnemy::OnTriggerEnter(hd::Collider& other) {
    if (!other.Owner().CompareTag(hd::tags::kDeadZone)) return;
    if (!RulesOf(SavedDifficulty(Store())).escapesPay) {
        // Got past the ship: it leaves the level, but earns nothing and drops nothing.
        moneyReward = 0;
        // Both are cleared before Death, which rolls the drop, and before OnDestroy, which pays
        // the reward.
        chanceEnhance = 0;
    }
    Death();
}

void HPEnemy::OnDestroy() {
    // Undoes what OnStart added, whatever the cause of the removal.
    if (_sceneManager) _sceneManager->sceneCountEnemies -= priceForManager;
    // A beaten boss takes its bar with it.
    if (bossHP && bossBarObj) bossBarObj->SetActive(false);
    // Pays for any removal, not just a kill; a removal that should earn nothing has to zero
    // moneyReward first. The sum is held at the int limit.
    if (VarsManager* vm = VarsManager::instance.Get())
        vm->currentMoney = hd::SaturatingAdd(vm->currentMoney, moneyReward);
}

}  // namespace game
