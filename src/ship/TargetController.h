#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

class Player;

// Drag control: moves the ship's target point within bounds and switches slow motion: full speed
// from the moment the pointer goes down on the control (a held fire key, a press in place), slow
// motion when it is let go.
class TargetController : public hd::Component {
public:
    hd::Ref<hd::GameObject> target;
    float BorderUp = 0;
    float BorderDown = 0;
    float BorderLeft = 0;
    float BorderRight = 0;
    // When true, OnDrag leaves the target alone, though drag begin and end still change the time
    // scale.
    bool typeControlCommon = false;
    // Divisor of drag motion, recomputed in OnPhysics: a sensitivity of 0.5 gives 50 / (0.5 + 0.5)
    // = 50.
    float moving = 60;
    hd::Ref<Player> _playerscript;
    float moveMulti = 1;
    bool soundSlowing = true;

    unsigned PointerEvents() const override { return hd::kHandlesDrag; }

    void OnStart() override;
    void OnPhysics() override;
    void OnFrame() override;
    void OnDragBegin(const hd::PointerEvent& e) override;
    void OnDrag(const hd::PointerEvent& e) override;
    void OnDragEnd(const hd::PointerEvent& e) override;

    static void Describe(hd::ClassBuilder<TargetController>& b);

private:
    float ReferencePixelsPerScreenPixel() const;
    // Full speed while the pointer is down on the control, moving or not; slow motion once let go.
    void BeginHold();
    void EndHold();
    bool holding_ = false;
};

}  // namespace game
