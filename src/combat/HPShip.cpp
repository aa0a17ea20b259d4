/*
 * Keeps the ship's armour points, its status effects and the on-screen readout of both. OnStart
 * works out the starting points from upgrades, story progress and difficulty; hits arrive through
 * TakeDamage and effects through the status methods. OnFrame then refreshes the label, settles
 * death or a last-moment rescue, runs the ticks and sets the bar. TakeDamage never ends the game
 * itself: it leaves zero points for OnFrame to find.
 */
#include "combat/HPShip.h"

#include <algorithm>
#include <climits>
#include <string>

#include "core/Names.h"
#include "core/Rounding.h"
#include "engine/anim/Animator.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "l10n/Texts.h"
#include "level/SceneManager.h"
#include "presentation/AudioManager.h"
#include "state/Difficulty.h"
#include "state/GameProcesses.h"
#include "state/SavedKeys.h"

namespace game {

namespace {

hd::ParticleEmitter* EmitterOf(const hd::Ref<hd::GameObject>& obj) {
    return obj ? obj->GetComponent<hd::ParticleEmitter>() : nullptr;
}

void ShowEffect(const hd::Ref<hd::ParticleEmitter>& ps, float lifetime) {
    if (ps) ps->startLifetime = lifetime;
}

}  // namespace

void HPShip::Describe(hd::ClassBuilder<HPShip>& b) {
    b.Field("hitPoints", &HPShip::hitPoints)
        .Field("hpUpgrades", &HPShip::hpUpgrades)
        .Field("instability", &HPShip::instability)
        .Field("damageReduction", &HPShip::damageReduction)
        .Field("normalDR", &HPShip::normalDR)
        .Field("berserk", &HPShip::berserk)
        .Field("maxhp", &HPShip::maxhp)
        .Field("firePS", &HPShip::firePS)
        .Field("corrosivePS", &HPShip::corrosivePS)
        .Field("multipliingPS", &HPShip::multipliingPS)
        .Method("TakeDamage", &HPShip::TakeDamage);
}

void HPShip::OnStart() {
    shipType = Store().GetInt("CodeShip");
    int u = SavedKeys::ReadInt(*this, "ShipUpgrade");
    // Three upgrades to a step: 1 to 3 give 1, 4 to 6 give 2, and 7 or more give 3, the highest
    // index used in hpUpgrades.
    hpBoost = u <= 0 ? 0 : u <= 3 ? 1 : u <= 6 ? 2 : 3;
    SetMaxHP();

    if (hd::GameObject* flash = Find(hd::names::kDamageTake))
        _damageAnim = flash->GetComponent<hd::Animator>();
    hd::GameObject* label = FindPath(hd::names::kHpLabelPath);
    if (!label) label = FindPath(hd::names::kHpLabelFomPath);
    if (label) textHP = label->GetComponent<hd::Text>();

    firePSM = EmitterOf(firePS);
    corrosivePSM = EmitterOf(corrosivePS);
    multipliingPSM = EmitterOf(multipliingPS);
    // OnFrame returns to this value whenever no instability is left, so a lasting change of the
    // reduction has to be made in normalDR as well.
    normalDR = damageReduction;

    if (hd::GameObject* b = FindPath(hd::names::kHpBarPath)) bar = b->GetComponent<hd::Image>();
    // Read after SetMaxHP, so the bar is full at the start for every upgrade and difficulty.
    maxhp = static_cast<float>(hitPoints);

    if (SceneManager::instance) SceneManager::instance->noDamage = true;
}

void HPShip::SetMaxHP() {
    // A short list is a data fault: keep the template's points rather than read past its end.
    if (hpBoost < static_cast<int>(hpUpgrades.size())) hitPoints = hpUpgrades[static_cast<size_t>(hpBoost)];
    // The first encounter is played with a sturdy ship whatever was bought.
    if (Store().GetInt("Meeting") == 0) hitPoints = 150;
    const float armour = RulesOf(SavedDifficulty(Store())).shipArmour;
    // Applied last, so it also scales the fixed 150: an armour of 1.5 would give 225. The cap of
    // half the int range keeps the conversion back to int defined.
    if (armour != 1)
        hitPoints = static_cast<int>(
            std::min(static_cast<float>(INT_MAX) / 2, static_cast<float>(hitPoints) * armour));
}

void HPShip::TakeDamage(int damage) {
    // Summed in 64 bits: a hit near the int range must neither wrap nor heal.
    long long cost = 1;
    // Berserk turns any hit of 1 or more into exactly 1 point, except at a reduction of 1, where
    // the formula gives 0. Otherwise a reduction of 0.2 makes a hit of 10 cost 8, and a negative
    // reduction raises the cost.
    if (!(berserk && damage >= 1 && damageReduction != 1))
        cost = hd::RoundHalfEven((1.0 - static_cast<double>(damageReduction)) * static_cast<double>(damage));
    const long long left = static_cast<long long>(hitPoints) - cost;
    hitPoints = left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, INT_MAX));
    // The flash depends on the raw damage, not on the points lost, and plays at most once in a
    // quarter of a second; OnFrame runs canAnim down.
    if (damage >= 1 && canAnim <= 0) {
        if (_damageAnim) _damageAnim->SetTrigger("takeDamage");
        canAnim = 0.25f;
    }
    // A scene without a level director (the test scene) has no record of a damage-free level.
    if (SceneManager::instance) SceneManager::instance->noDamage = false;
}

void HPShip::Arson(float time, int damage) {
    if (berserk) return;
    // A longer burn is never shortened by a new one, while the damage per tick is always the
    // newest.
    if (time > onFire) onFire = time;
    fireDamage = damage;
    ShowEffect(firePSM, 0.75f);
}

void HPShip::MakeCorrosive(float time, int damage) {
    // Ship type 1 never corrodes; berserk blocks new corrosion as it blocks new fire.
    if (berserk || shipType == 1) return;
    if (time > corrosion) corrosion = time;
    corrosionDamage = damage;
    ShowEffect(corrosivePSM, 1);
}

// Unlike on enemies, the effect stacks: from a reduction of 0, one call with 1.5 makes a hit of 10
// cost 25, and a second makes it 40.
void HPShip::Destabilize(float time, float dR) {
    if (time > instability) instability = time;
    // Each call lowers the reduction again until the destabilisation runs out.
    damageReduction = damageReduction - dR;
    ShowEffect(multipliingPSM, 0.85f);
}

void HPShip::OnFrame() {
    float dt = Time().delta;
    canAnim -= dt;
    if (textHP) {
        // Formatted again only when the armour, the label or the language changes.
        const bool russian = Language(GetWorld()) == "ru";
        if (hitPoints != shownHitPoints_ || textHP.Get() != shownOn_ || russian != shownRussian_) {
            textHP->SetText(Text(GetWorld(), "hud.armour") + std::to_string(hitPoints));
            shownHitPoints_ = hitPoints;
            shownOn_ = textHP.Get();
            shownRussian_ = russian;
        }
    }

    // While a level ends or a scene is left the ship cannot die.
    bool canInstantiate = !GameProcesses::instance || GameProcesses::instance->canInstantiate;
    // Stands before the ticks below, so points burnt away in this frame are acted on in the next
    // one.
    if (canInstantiate && hitPoints <= 0) {
        hitPoints = 0;
        // Ship type 4 with at least 14 upgrades survives with 1 point while chance is set;
        // clearing it sends the next loss to Death.
        if (shipType == 4 && SavedKeys::ReadInt(*this, "ShipUpgrade") >= 14 && chance) {
            hitPoints = 1;
            chance = false;
        } else {
            Death();
        }
    }

    timerTickFire -= dt;
    timerTickCorrosion -= dt;
    onFire -= dt;
    corrosion -= dt;
    instability -= dt;

    // Berserk holds back the damage but not the countdown, so an effect can run out unfelt. Ticks
    // subtract directly, without the reduction.
    if (timerTickFire <= 0 && onFire > 0 && !berserk) {
        timerTickFire = 0.4f;
        hitPoints -= fireDamage;
    }
    if (timerTickCorrosion <= 0 && corrosion > 0 && !berserk) {
        timerTickCorrosion = 1;
        hitPoints -= corrosionDamage;
    }
    if (instability <= 0) {
        // Drops everything Destabilize has stacked up, in one step.
        damageReduction = normalDR;
        ShowEffect(multipliingPSM, 0);
    }
    if (onFire <= 0) ShowEffect(firePSM, 0);
    if (corrosion <= 0) ShowEffect(corrosivePSM, 0);

    if (bar && maxhp > 0) bar->fillAmount = static_cast<float>(hitPoints) / maxhp;
}

void HPShip::Death() {
    // OnFrame calls again in each frame without points, and the end of the game must be announced
    // once.
    if (died) return;
    GameProcesses* gp = GameProcesses::instance.Get();
    // Cleared before the Death call, so that code already sees the ship as dead.
    if (gp) gp->alive = false;
    if (AudioManager::instance) AudioManager::instance->SetSnapshot(3);
    if (gp) gp->Death();
    died = true;
}

}  // namespace game
