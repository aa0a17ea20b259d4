/*
 * Runs a turret that turns, counts down two timers and fires when they allow it. OnStart rewrites
 * the configured delays and shot count in place, so a second run would scale them again. OnFrame
 * then looks for a target while it has none, aims, and calls Fire, which picks the pattern by
 * type. For most types reloading spaces the shots and reloadingBetweenSeries the bursts; for type
 * 5 they time the length of a laser attack and the gap between attack starts.
 */
#include "enemies/TowerFire.h"

#include "core/Orientation.h"
#include "enemies/TowerLaser.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "state/Difficulty.h"

namespace game {

void TowerFire::Describe(hd::ClassBuilder<TowerFire>& b) {
    b.Field("barrels", &TowerFire::barrels)
        .Field("type", &TowerFire::type)
        .Field("targetTag", &TowerFire::targetTag)
        .Field("bullet", &TowerFire::bullet)
        .Field("isRotate", &TowerFire::isRotate)
        .Field("endlessRotate", &TowerFire::endlessRotate)
        .Field("rotationSpeed", &TowerFire::rotationSpeed)
        .Field("firerate", &TowerFire::firerate)
        .Field("spread", &TowerFire::spread)
        .Field("series", &TowerFire::series)
        .Field("curSeries", &TowerFire::curSeries)
        .Field("timeBetweenSeries", &TowerFire::timeBetweenSeries)
        .Field("reloadingBetweenSeries", &TowerFire::reloadingBetweenSeries)
        .Field("countShots", &TowerFire::countShots)
        .Field("offset", &TowerFire::offset)
        .Field("angleStep", &TowerFire::angleStep)
        .Field("_laserScript", &TowerFire::_laserScript)
        .Field("distanceDetection", &TowerFire::distanceDetection)
        .Field("randomizeFirerate", &TowerFire::randomizeFirerate)
        .Field("clampBullet", &TowerFire::clampBullet)
        .Method("Recryonize", &TowerFire::Recryonize);
}

void TowerFire::OnStart() {
    // firerate is a delay between shots, so a rate of 2 turns 1 into 0.5.
    if (const float rate = RulesOf(SavedDifficulty(Store())).enemyFireRate; rate != 1) {
        firerate /= rate;
        timeBetweenSeries /= rate;
    }
    if (type == 3) {
        // The fan is built in pairs around the centre; an odd count keeps a centre shot.
        if (countShots % 2 == 1) {
            // Five shots become 3 passes in Fire: one centre shot and two pairs. Four become 2
            // passes, both pairs.
            countShots = (countShots - 1) / 2 + 1;
            halfed = true;
        } else {
            countShots = countShots / 2;
        }
    }
    reloadingBetweenSeries = randomizeFirerate ? RandomFloat(0, timeBetweenSeries) : timeBetweenSeries;
    curSeries = series;
    reloading = firerate;
}

void TowerFire::OnFrame() {
    if (target == nullptr) FindTarget();

    const float dt = Time().delta;
    if (isRotate && target) {
        hd::Vec3 d = target->transform.Position() - Position();
        // Flattened so that the turn stays in the screen plane. A target straight above or below
        // then has zero length, and RotateTowards leaves the heading as it is.
        d.z = 0;
        hd::Vec3 up = hd::RotateTowards(Tf().Up(), d, rotationSpeed * dt);
        Tf().SetUp({up.x, up.y, 0});
    }
    if (endlessRotate) Tf().Rotate(rotationSpeed * dt);

    reloading -= dt;
    reloadingBetweenSeries -= dt;

    if (type != 5) {
        // With series 3, three shots go out firerate apart, then timeBetweenSeries must run out as
        // well. Zero means steady fire without bursts, and a negative series never fires.
        if (series >= 1) {
            if (reloadingBetweenSeries <= 0 && reloading <= 0) {
                // Without a target the shot is skipped, but the timers and the burst count move on
                // as if it had been fired.
                if (target) Fire();
                reloading = firerate;
                curSeries -= 1;
                if (curSeries <= 0) {
                    reloadingBetweenSeries = timeBetweenSeries;
                    curSeries = series;
                }
            }
        } else if (series == 0) {
            if (reloading <= 0) {
                if (target) Fire();
                reloading = firerate;
            }
        }
        return;
    }

    // With firerate 2 and timeBetweenSeries 5, the beam is on for about 2 and off for about 3.
    // isAttack holds back a new attack while one is still running.
    if (reloadingBetweenSeries <= 0 && !isAttack && target &&
        hd::Distance(target->transform.Position(), Position()) <= distanceDetection) {
        Fire();
        isAttack = true;
        reloadingBetweenSeries = timeBetweenSeries;
        reloading = firerate;
    }
    if (reloading <= 0) {
        // Must come before isAttack is cleared, since EndLaserAttack does nothing without it. This
        // branch runs on every frame once reloading is used up, and the flag limits EndLaser to
        // one call per attack.
        EndLaserAttack();
        isAttack = false;
    }
}

// NaN fails the range test too and is ignored.
void TowerFire::Cryonize(float time, float slowing) {
    // A fraction of 1 or more would divide by zero or turn the fire rate negative.
    if (!(slowing >= 0 && slowing < 1)) return;
    // With slowing 0.5, a firerate of 2 becomes 4, and Recryonize multiplies by the stored 0.5 to
    // undo it. The wait already in reloading is unchanged, so the slowdown shows from the next
    // reload.
    slowingFire = 1 - slowing;
    firerate = firerate / (1 - slowing);
    Invoke("Recryonize", time);
}

void TowerFire::Recryonize() {
    firerate = firerate * slowingFire;
}

void TowerFire::FindTarget() {
    target = FindWithTag(targetTag);
}

void TowerFire::Fire() {
    // Passed on by types 1 to 3 only; types 4 and 6 spawn without it.
    hd::GameObject* parent = clampBullet ? &Owner() : nullptr;
    // One shot from a barrel along its up axis, pushed sideways by the spread (types 1 and 2).
    // The projectile is spawned before the spread is drawn.
    auto shootFrom = [&](hd::GameObject* barrel) {
        hd::GameObject* shot = Spawn(bullet, barrel->transform.Position(), 0, parent);
        // Drawn even when Spawn returned nothing, so the number of draws does not depend on it.
        hd::Vec3 up = barrel->transform.Up() + hd::Vec3{RandomFloat(-spread, spread), 0, 0};
        if (shot) shot->transform.SetUp(up);
    };

    switch (type) {
        case 1:
            for (const auto& barrel : barrels)
                if (barrel) shootFrom(barrel.Get());
            break;
        case 2: {
            // Checked first because an empty list has no index to draw. If the slot drawn holds no
            // barrel, nothing is fired this time.
            if (barrels.empty()) break;
            int i = RandomInt(0, static_cast<int>(barrels.size()));
            if (barrels[static_cast<size_t>(i)]) shootFrom(barrels[static_cast<size_t>(i)].Get());
            break;
        }
        case 3: {
            if (barrels.empty() || !barrels.front()) break;
            const hd::Vec3 at = barrels.front()->transform.Position();
            // The fan starts at the first barrel but is centred on the turret's own rotation.
            const float z = Tf().Rotation();
            float plus = z;
            float minus = z;
            for (int i = 0; i < countShots; ++i) {
                if (i == 0 && halfed) {
                    Spawn(bullet, at, z, parent);
                    continue;
                }
                // The first pair of an even fan sits half a step off centre, which keeps the
                // spacing equal. With angleStep 10, four shots go to 5 and 15 degrees on both
                // sides; five go to 0, 10 and 20.
                const float c = (i == 0) ? angleStep / 2 : angleStep;
                plus += c;
                Spawn(bullet, at, plus, parent);
                minus -= c;
                Spawn(bullet, at, minus, parent);
            }
            break;
        }
        case 4: {
            if (!target) break;
            float x = RandomFloat(-spread, spread);
            float y = RandomFloat(-spread, spread);
            // Appears around the target itself, so the barrels play no part.
            Spawn(bullet, target->transform.Position() + hd::Vec3{x, y, 0} + offset, 0);
            break;
        }
        case 5:
            if (_laserScript) _laserScript->CreateLaser();
            break;
        case 6: {
            const float z = Tf().Rotation();
            for (const auto& barrel : barrels) {
                if (!barrel) continue;
                // Each barrel fires countShots shots, and each shot draws its own angle within
                // angleStep of the turret's rotation.
                for (int k = 0; k < countShots; ++k)
                    Spawn(bullet, barrel->transform.Position(), z + RandomFloat(-angleStep, angleStep));
            }
            break;
        }
        default:
            Log("Error Enemy fire");
            break;
    }
}

void TowerFire::EndLaserAttack() {
    if (isAttack && _laserScript) _laserScript->EndLaser();
}

}  // namespace game
