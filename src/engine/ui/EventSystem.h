#pragma once
#include <vector>

#include "core/Math.h"
#include "engine/scene/Ref.h"

namespace hd {

class World;
class GameObject;
class Component;
class Canvas;
struct InputFrame;
struct PointerEvent;

// Pointer events for interface elements and taps on colliders. The world calls Process() at the
// start of every frame with that frame's input, and ForgetObject() for destroyed objects.
//
// Elements are the active objects with a RectTransform under a Canvas; an element whose Image is
// not a raycast target is never hit. Of the elements under the pointer, each kind of event goes
// to the topmost one (drawn last: canvases by sortingOrder then creation, elements in pre-order)
// that has an active component handling it; elements that handle nothing do not block.
// - Press: OnPointerDown. If no element under the press handles pointer down or click, the
//   press is a tap on the world at that point (PhysicsWorld::TapAt through the main camera).
// - Drag: starts once the held pointer is kDragThreshold pixels or more from the press; goes to
//   the topmost drag handler under the press position. OnDragBegin, then OnDrag whenever the
//   pointer moves, delta = pixels since the previous drag event (the first one counts from the
//   press, so the deltas add up to the whole movement), then OnDragEnd on release wherever the
//   pointer is.
// - Click: on release without a drag, to the click handler taken at the press if it is still the
//   topmost click handler under the pointer.
class EventSystem {
public:
    static constexpr float kDragThreshold = 4.0f;

    explicit EventSystem(World& world) : world_(world) {
        // Room for a busy menu's canvases and hits from the start: a press in play allocates nothing.
        canvases_.reserve(32);
        hits_.reserve(64);
    }
    ~EventSystem();
    void Process(const InputFrame& input);
    void ForgetObject(GameObject& obj);

    // Hit elements under a window point, topmost first.
    std::vector<GameObject*> ElementsAt(Vec2 px) const;
    // The same into a buffer (cleared first).
    void ElementsAt(Vec2 px, std::vector<GameObject*>& out) const;
    // The topmost element under px with an active component handling 'bits'.
    GameObject* TopmostHandler(Vec2 px, unsigned bits) const;

    bool IsPressed() const { return pressed_; }
    // How many buttons have been pressed so far (by pointer, key or code); sounds follow it.
    long long ButtonPresses() const { return buttonPresses_; }
    void NoteButtonPress() { ++buttonPresses_; }
    bool IsDragging() const { return dragging_; }
    // The current press landed on a pointer-down or click handler: a button, not the start of a
    // drag on what lies behind it.
    bool PressTaken() const { return pressTaken_; }
    GameObject* DragTarget() const { return dragTarget_.Get(); }

private:
    using Hook = void (Component::*)(const PointerEvent&);
    // Scratch of the lookups, kept so a press does not allocate.
    mutable std::vector<Canvas*> canvases_;
    mutable std::vector<GameObject*> hits_;
    void BeginPress(Vec2 pos);
    void Track(Vec2 pos);
    void EndPress(Vec2 pos, bool allowClick);
    void TapWorld(Vec2 pos);
    // Sends to every active component of 'target' handling 'bits'; false when the target is gone.
    bool Send(const Ref<GameObject>& target, unsigned bits, Hook hook, const PointerEvent& e);

    World& world_;
    long long buttonPresses_ = 0;
    bool pressed_ = false;
    bool moved_ = false;  // the pointer has gone kDragThreshold from the press: no click any more
    bool dragging_ = false;
    bool pressTaken_ = false;
    Vec2 pressPos_{};
    Vec2 lastDragPos_{};
    Ref<GameObject> clickTarget_;
    Ref<GameObject> dragTarget_;
};

}  // namespace hd
