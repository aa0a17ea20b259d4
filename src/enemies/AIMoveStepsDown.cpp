/*
 * Steers an object toward movePoint, with typeMove deciding how that point is chosen and
 * approached. Start looks up the target and sets a first point; each frame then refreshes the
 * target, ends an expired slowdown, turns, moves, and picks a new point when the pause runs out or
 * the point is reached. Cryonize changes speed and rotationSpeed in place, so code that reads them
 * sees the slowed values until the frame step restores them.
 */
#include "enemies/AIMoveStepsDown.h"

#include "core/Names.h"
#include "core/Orientation.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/World.h"

namespace game {

void AIMoveStepsDown::Describe(hd::ClassBuilder<AIMoveStepsDown>& b) {
    b.Field("typeMove", &AIMoveStepsDown::typeMove)
        .Field("immuneTimeStop", &AIMoveStepsDown::immuneTimeStop)
        .Field("targetTag", &AIMoveStepsDown::targetTag)
        .Field("speed", &AIMoveStepsDown::speed)
        .Field("pauseDuration", &AIMoveStepsDown::pauseDuration)
        .Field("rotateDirection", &AIMoveStepsDown::rotateDirection)
        .Field("rotateToPlayer", &AIMoveStepsDown::rotateToPlayer)
        .Field("rotationSpeed", &AIMoveStepsDown::rotationSpeed)
        .Field("stepPosY", &AIMoveStepsDown::stepPosY)
        .Field("stepCoordX", &AIMoveStepsDown::stepCoordX)
        .Field("borderUp", &AIMoveStepsDown::borderUp)
        .Field("borderDown", &AIMoveStepsDown::borderDown)
        .Field("minDistanceToPlayer", &AIMoveStepsDown::minDistanceToPlayer)
        .Field("maxDistanceToPlayer", &AIMoveStepsDown::maxDistanceToPlayer)
        .Field("pointOne", &AIMoveStepsDown::pointOne)
        .Field("immuniteSlowing", &AIMoveStepsDown::immuniteSlowing)
        .Field("slowingPS", &AIMoveStepsDown::slowingPS);
}

void AIMoveStepsDown::OnStart() {
    if (slowingPS) slowingPSM = slowingPS->GetComponent<hd::ParticleEmitter>();
    FindPlayer();
    // Type 5 sets no point here because OnFrame copies the target's position into movePoint.
    switch (typeMove) {
        case 1:
        case 2:
            AddPointDownVertical();
            break;
        case 3:
            AddPointDownHorizontal();
            break;
        case 4:
            AddPointRandom();
            break;
        case 6:
            AddPointHorizontal();
            break;
        case 7:
            movePoint = pointOne;
            break;
        default:
            break;
    }
}

void AIMoveStepsDown::OnFrame() {
    const float dt = Time().delta;
    hd::Transform& tf = Tf();

    if (!player) FindPlayer();
    // While only the fallback object is held, the tag is searched again each frame, so a tagged
    // target that appears later takes over.
    if (player && !trueTarget && FindWithTag(targetTag)) FindPlayer();

    cryonic -= dt;
    // The slowing test makes the restore happen once. A speed of 4 slowed by 0.5 runs at 2, and 2
    // / (1 - 0.5) brings back 4.
    if (cryonic < 0 && slowing != 0) {
        speed = speed / (1 - slowing);
        rotationSpeed = rotationSpeed / (1 - slowing);
        slowing = 0;
        if (slowingPSM) {
            slowingPSM->startLifetime = 0;
            slowingPSM->startSize = 0;
        }
    }

    // Comes before the turn and move steps because both read movePoint.
    if (typeMove == 5 && player) movePoint = player->transform.Position();

    // The nose is the local down axis, so every turn works on Down() and writes back -result.
    if (rotateDirection) {
        hd::Vec3 down = hd::RotateTowards(tf.Down(), movePoint - Position(), rotationSpeed);
        tf.SetUp(-down);
    }
    if (rotateToPlayer && player) {
        hd::Vec3 down =
            hd::RotateTowards(tf.Down(), player->transform.Position() - Position(), rotationSpeed * dt);
        // Dropping z keeps the turn in the screen plane when the target lies at another depth.
        down.z = 0;
        tf.SetUp(-down);
    }

    if (typeMove != 0) {
        hd::Vec3 pos = Position();
        // Type 5's movePoint is the target's position this frame (or its last one, target gone).
        float toTarget = typeMove == 5 ? hd::Distance(pos, movePoint) : 0;
        // With a minimum of 3 and a maximum of 2, the object approaches from beyond 3, holds
        // between 2 and 3, and backs away below 2. A distance at or above the minimum falls
        // through to the branches below.
        if (typeMove == 5 && toTarget < minDistanceToPlayer) {
            if (toTarget < maxDistanceToPlayer) SetPosition(pos - (movePoint - pos) * (2 * speed * dt));
        } else if (typeMove == 7) {
            // Slerp treats both points as vectors from the world origin, so the path bends around
            // the origin. The pause does not count down in this branch.
            SetPosition(hd::Slerp(pos, movePoint, speed * dt));
        } else if (immuneTimeStop) {
            float scale = Time().scale;
            if (scale != 0) {
                // Dividing by the scale recovers unscaled time: a delta of 0.01 at scale 0.5 gives
                // 0.02. At scale 0 nothing can be recovered, so the mover and its pause both wait.
                float u = dt / scale;
                SetPosition(hd::Lerp(pos, movePoint, speed * u));
                pauseMove -= u;
            }
        } else {
            // Covers a fraction of the remaining gap, so motion eases off near the point: speed 2
            // with a delta of 0.1 closes 20% of it in this frame.
            SetPosition(hd::Lerp(pos, movePoint, speed * dt));
            pauseMove -= dt;
        }
    }

    // Eased motion can close in on a point without landing on it, so the timer also triggers the
    // next choice. Type 1 has no case below and keeps its first point.
    if (pauseMove <= 0 || hd::PositionsEqual(Position(), movePoint)) {
        pauseMove = pauseDuration;
        switch (typeMove) {
            case 2:
                AddPointDownVertical();
                break;
            case 3:
                AddPointDownHorizontal();
                break;
            case 4:
            // Type 7 heads for the configured pointOne first and for random points afterwards.
            case 7:
                AddPointRandom();
                break;
            case 6:
                AddPointHorizontal();
                break;
            default:
                break;
        }
    }

    // Scaled delta even for movers immune to slow motion.
    if (typeMove >= 1 && typeMove <= 4) {
        hd::Vec3 pos = Position();
        // Adds a steady sink to the eased motion: speed 5 lowers the object by 1 unit per second.
        pos.y -= 0.2f * speed * dt;
        SetPosition(pos);
    }
}

void AIMoveStepsDown::Cryonize(float time, float reductionSpeed) {
    if (immuniteSlowing) return;
    // While an earlier slowdown is still counting down, another call leaves both speeds alone, so
    // repeated hits do not multiply: 4 slowed by 0.5 stays at 2.
    if (cryonic <= 0) {
        speed = speed * (1 - reductionSpeed);
        rotationSpeed = rotationSpeed * (1 - reductionSpeed);
    }
    // The longer time wins: a call for 1 second with 3 remaining leaves 3.
    if (time > cryonic) cryonic = time;
    slowing = reductionSpeed;
    if (slowingPSM) {
        // These values make the effect visible; OnFrame sets both back to 0 when the slowdown
        // ends.
        slowingPSM->startLifetime = 1;
        slowingPSM->startSize = 0.35f;
    }
}

// Prefers the tagged object and records in trueTarget whether it was found, which tells OnFrame
// whether to keep searching.
void AIMoveStepsDown::FindPlayer() {
    if (hd::GameObject* tagged = FindWithTag(targetTag)) {
        player = tagged;
        trueTarget = true;
    } else {
        trueTarget = false;
        player = Find(hd::names::kPanelController);
    }
}

void AIMoveStepsDown::AddPointDownVertical() {
    hd::Vec3 p = Position();
    // Measured from the current position, so y = 4 with a step of 1.5 gives 2.5.
    movePoint = {p.x, p.y - stepPosY, p.z};
}

void AIMoveStepsDown::AddPointDownHorizontal() {
    hd::Vec3 p = Position();
    float x = RandomFloat(-stepCoordX, stepCoordX);
    // The x is drawn around world zero and not added to the current x, so repeated steps cannot
    // wander past stepCoordX.
    movePoint = {x, p.y - stepPosY, p.z};
}

void AIMoveStepsDown::AddPointRandom() {
    float x = RandomFloat(-stepCoordX, stepCoordX);
    float y = RandomFloat(borderDown, borderUp);
    movePoint = {x, y, Position().z};
}

void AIMoveStepsDown::AddPointHorizontal() {
    float x = RandomFloat(-stepCoordX, stepCoordX);
    // Height is fixed at borderUp, so type 6 ends up sliding sideways along that line.
    movePoint = {x, borderUp, Position().z};
}

}  // namespace game
