/*
 * Turns presses and drags into motion of the ship's target, and a hold into normal time. While the
 * player holds, the time scale is 1; on release it drops to 0.1 and the trail comes on, unless the
 * game is paused, the player is dead or control is taken away. A hold can begin or end from a drag
 * event or from OnFrame's polling, and holding_ keeps either change from running twice. OnDrag
 * moves the target without limits, and OnFrame brings it back inside the borders.
 */
#include "ship/TargetController.h"

#include "core/Names.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/EventSystem.h"
#include "presentation/AudioManager.h"
#include "ship/Player.h"
#include "state/GameProcesses.h"

namespace game {

namespace {

// Without a run state (test scenes, menus) the player counts as alive and in control.
bool Alive() {
    return !GameProcesses::instance || GameProcesses::instance->alive;
}
bool CanControl() {
    return !GameProcesses::instance || GameProcesses::instance->canControl;
}

}  // namespace

void TargetController::Describe(hd::ClassBuilder<TargetController>& b) {
    b.Field("BorderUp", &TargetController::BorderUp)
        .Field("BorderDown", &TargetController::BorderDown)
        .Field("BorderLeft", &TargetController::BorderLeft)
        .Field("BorderRight", &TargetController::BorderRight)
        .Field("typeControlCommon", &TargetController::typeControlCommon)
        .Field("moving", &TargetController::moving)
        .Field("moveMulti", &TargetController::moveMulti);
}

void TargetController::OnStart() {
    if (Store().GetInt("SoundSlowing") == 0) soundSlowing = false;
    target = Find(hd::names::kTarget);
}

void TargetController::OnPhysics() {
    // OnDrag divides by this, so a higher setting moves the ship farther: 0.5 gives 50, 2 gives
    // 20. The added 0.5 keeps a setting of 0 from dividing by zero. Read at every physics step, so
    // a changed setting applies during play.
    moving = 50.0f / (Store().GetFloat("Sensivity") + 0.5f);
}

void TargetController::OnFrame() {
    const hd::EventSystem& events = GetWorld().Events();
    // Polling starts the hold at the press itself, before the finger has moved enough to count as
    // a drag.
    const bool pressedHere = events.IsPressed() && events.DragTarget() == &Owner() && !events.PressTaken();
    if (pressedHere && !holding_) BeginHold();
    // A release anywhere ends the hold, even if no drag ever began.
    if (!events.IsPressed() && holding_) EndHold();
    // The search repeats every frame until a ship with a Player is found, so the ship may appear
    // later than this object.
    if (!_playerscript) {
        if (hd::GameObject* ship = FindWithTag(hd::tags::kPlayer))
            _playerscript = ship->GetComponent<Player>();
    }
    hd::GameObject* t = target.Get();
    if (!t) return;
    hd::Vec3 p = t->transform.Position();
    if (p.x > BorderRight)
        t->transform.SetPosition({BorderRight, p.y, 0});
    else if (p.x < BorderLeft)
        t->transform.SetPosition({BorderLeft, p.y, 0});
    // Read again after the x clamp; with the old p, a correction in y would put the x outside its
    // border back.
    p = t->transform.Position();
    if (p.y < BorderDown)
        t->transform.SetPosition({p.x, BorderDown, 0});
    else if (p.y > BorderUp)
        t->transform.SetPosition({p.x, BorderUp, 0});
}

void TargetController::OnDragBegin(const hd::PointerEvent&) {
    if (!holding_) BeginHold();
}

void TargetController::BeginHold() {
    holding_ = true;
    // A scale of 0 means paused and must stay 0. The hold is still noted, so the release is
    // handled later.
    if (Time().scale != 0 && CanControl()) {
        Time().scale = 1;
        if (Player* p = _playerscript.Get()) p->ControlTrail(false);
    }
    if (AudioManager::instance && Alive() && soundSlowing) AudioManager::instance->SetSnapshot(0);
}

void TargetController::OnDrag(const hd::PointerEvent& e) {
    // While typeControlCommon is set, drags do not move the target from here.
    if (typeControlCommon || Time().scale == 0 || !Alive()) return;
    hd::GameObject* t = target.Get();
    if (!t) return;
    // Window pixels grow downward and world units upward: a finger moving up the screen has a
    // negative delta.y and must lift the target. Motion is counted in the game's reference pixels
    // (the project window's), so a hand moves the ship as far in a small window as in fullscreen.
    const hd::Vec2 d = e.delta * ReferencePixelsPerScreenPixel();
    // With moving 20 and moveMulti 2, a delta of (40, -20) moves the target by (1, 0.5).
    t->transform.Translate({d.x / moving / moveMulti, -d.y / moving / moveMulti, 0});
}

float TargetController::ReferencePixelsPerScreenPixel() const {
    const float screen = GetWorld().ScreenSize().y;
    const float reference = static_cast<float>(GetWorld().GetProject().windowHeight);
    // A reference height of 1080 in a window 540 high gives 2, so each pixel counts double. Height
    // alone sets the factor, which keeps both axes equal, and a height of zero falls back to 1.
    return screen > 0 && reference > 0 ? reference / screen : 1.0f;
}

void TargetController::OnDragEnd(const hd::PointerEvent&) {
    if (holding_) EndHold();
}

void TargetController::EndHold() {
    holding_ = false;
    // Unlike BeginHold this also asks for a living player, so a release after death does not slow
    // time.
    if (Time().scale != 0 && Alive() && CanControl()) {
        Time().scale = 0.1f;
        if (Player* p = _playerscript.Get()) p->ControlTrail(true);
    }
    if (AudioManager::instance && Alive() && soundSlowing) AudioManager::instance->SetSnapshot(1);
}

}  // namespace game
