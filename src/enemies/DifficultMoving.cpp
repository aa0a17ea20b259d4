/*
 * Moves an object in a mode picked by typeMove: mode 1 trails the player at an offset, the others
 * approach movePoint and circle it once within offsetDistance. Each frame refreshes the centre and
 * speed first, because the steps after them use both.
 */
#include "enemies/DifficultMoving.h"

#include "core/Names.h"
#include "core/Orientation.h"
#include "enemies/AIMoveStepsDown.h"
#include "engine/scene/World.h"

namespace game {

void DifficultMoving::Describe(hd::ClassBuilder<DifficultMoving>& b) {
    b.Field("typeMove", &DifficultMoving::typeMove)
        .Field("noLerp", &DifficultMoving::noLerp)
        .Field("mainTransform", &DifficultMoving::mainTransform)
        .Field("offset", &DifficultMoving::offset)
        .Field("offsetDistance", &DifficultMoving::offsetDistance)
        .Field("setSpeedRotation", &DifficultMoving::setSpeedRotation)
        .Field("timeRotate", &DifficultMoving::timeRotate)
        .Field("move", &DifficultMoving::move)
        .Field("rotate", &DifficultMoving::rotate);
}

void DifficultMoving::OnStart() {
    _commonMoving = Owner().GetComponent<AIMoveStepsDown>();
    if (typeMove == 1 || typeMove == 3) mainTransform = FindWithTag(hd::tags::kPlayer);
    if (typeMove == 4) {
        AddRandomPoint();
        timerRotation = timeRotate;
    }
}

void DifficultMoving::OnFrame() {
    const float dt = Time().delta;

    if ((typeMove == 2 || typeMove == 3) && mainTransform) movePoint = mainTransform->transform.Position();

    // The speed comes from the AIMoveStepsDown so that its cryo slowing reaches this mover too.
    if (_commonMoving) speed = _commonMoving->speed;
    // Scaling by speed makes the orbit slow down with the travel: setSpeedRotation 20 gives 60 at
    // speed 3 and 30 at speed 1.5.
    speedRotation = setSpeedRotation * speed;

    if (move) SetPosition(hd::MoveTowards(Position(), movePoint, speed * dt));

    // The step above has already read move, so a change to it counts from the next frame, while
    // rotate is used just below in this one.
    if (typeMove != 1) {
        if (hd::Distance(Position(), movePoint) <= offsetDistance) {
            move = false;
            rotate = true;
        } else {
            move = true;
            rotate = false;
        }
    }

    if (rotate) Tf().RotateAround(movePoint, speedRotation * dt);

    if (typeMove == 1 && mainTransform) {
        hd::Vec3 target = mainTransform->transform.Position() + offset;
        // MoveTowards keeps a constant pace. Lerp covers a share of the remaining gap, so speed 3
        // with a dt of 0.02 closes 6% per frame and eases in.
        if (noLerp)
            SetPosition(hd::MoveTowards(Position(), target, speed * dt));
        else
            SetPosition(hd::Lerp(Position(), target, speed * dt));
    }

    // This timer runs in every mode, but modes 2 and 3 replace the random point at the top of the
    // next frame while mainTransform is set.
    timerRotation -= dt;
    if (timerRotation <= 0) {
        AddRandomPoint();
        timerRotation = timeRotate;
    }
}

void DifficultMoving::AddRandomPoint() {
    float x = RandomFloat(-8, 8);
    float y = RandomFloat(-1, 4);
    movePoint = {x, y, 0};
}

}  // namespace game
