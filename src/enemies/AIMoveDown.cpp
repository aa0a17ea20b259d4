/*
 * Gives an object a random constant velocity and an optional spin. Creation draws the starting
 * turn, start fixes the velocity and spin rate, and each frame applies them scaled by elapsed
 * time.
 */
#include "enemies/AIMoveDown.h"

#include "engine/scene/World.h"

namespace game {

void AIMoveDown::Describe(hd::ClassBuilder<AIMoveDown>& b) {
    b.Field("minSpeed", &AIMoveDown::minSpeed)
        .Field("maxSpeed", &AIMoveDown::maxSpeed)
        .Field("randomDirection", &AIMoveDown::randomDirection)
        .Field("randomStartRotate", &AIMoveDown::randomStartRotate)
        .Field("endlessRotate", &AIMoveDown::endlessRotate)
        .Field("speedRotate", &AIMoveDown::speedRotate)
        .Field("turnToDirection", &AIMoveDown::turnToDirection);
}

void AIMoveDown::OnCreate() {
    // Drawn even when unused, so every drifter takes the same share of the random stream.
    int z = RandomInt(0, 360);
    if (randomStartRotate) Tf().Rotate(static_cast<float>(z));
}

void AIMoveDown::OnStart() {
    speed = RandomFloat(minSpeed, maxSpeed);
    float rx = RandomFloat(-1, 1);
    float ry = randomDirection ? RandomFloat(-1, 1) * speed : -speed;
    // The sideways part is a fraction of speed: speed 2 with rx 0.5 and no random direction gives
    // (1, -2).
    direction = {rx * speed, ry, 0};
    if (turnToDirection) Tf().SetUp(direction);
    // The configured value serves as the limit and is then overwritten by the drawn rate, so 90
    // becomes something between -90 and 90, its sign setting the spin direction.
    speedRotate = RandomFloat(-speedRotate, speedRotate);
}

void AIMoveDown::OnFrame() {
    const float dt = Time().delta;
    Tf().Translate(direction * dt);
    if (endlessRotate) Tf().Rotate(speedRotate * dt);
}

}  // namespace game
