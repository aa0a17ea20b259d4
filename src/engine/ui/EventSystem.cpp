/*
 * Finds the interface elements under a window point and turns each frame's pointer input into
 * press, drag and click hooks on components. Process runs BeginPress, Track and EndPress in that
 * order, so a press and release in the same frame can still make a click. Click and drag targets
 * are picked once at the press and kept until EndPress clears them. Lookups share the scratch
 * lists canvases_ and hits_, which the next hit test overwrites.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/input/InputFrame.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace hd {

namespace {

bool Usable(const GameObject* o) {
    return o && !o->IsMarked() && o->ActiveInHierarchy() && o->InScene();
}

bool Handles(const GameObject& o, unsigned bits) {
    for (auto& c : o.Components())
        if ((c->PointerEvents() & bits) && c->IsActiveAndEnabled()) return true;
    return false;
}

// One search for the elements under a point: the point in reference units, and each element's
// frame made from its parent's on the way down rather than again from the root for each.
struct HitSearch {
    Vec2 ref;
    std::vector<GameObject*>& out;

    // Pre-order: parents are drawn before their children, so later entries are on top.
    void Collect(GameObject& o, const RectTransform::Frame& parent) {
        // Ends the walk for the whole subtree: children of an inactive or marked object are not
        // hit either.
        if (!o.ActiveInHierarchy() || o.IsMarked()) return;
        RectTransform::Frame own = parent;  // an object that is neither passes its parent's on
        const bool canvas = o.GetComponent<Canvas>() != nullptr;
        if (auto* rt = o.GetComponent<RectTransform>()) {
            // A canvas is laid out from the reference area even when nested, and its own
            // RectTransform is ignored, as in RectTransform::GetFrame.
            own = canvas ? RectTransform::CanvasFrame() : rt->FrameIn(parent);
            if (RectTransform::RectOf(own).Contains(ref)) {
                auto* img = o.GetComponent<Image>();
                if (!img || img->raycastTarget) out.push_back(&o);
            }
        } else if (canvas) {
            own = RectTransform::CanvasFrame();
        }
        // Visited whether or not this element was hit, since a child may reach outside its
        // parent's rectangle.
        for (GameObject* ch : o.transform.Children()) Collect(*ch, own);
    }
};

}  // namespace

EventSystem::~EventSystem() = default;

std::vector<GameObject*> EventSystem::ElementsAt(Vec2 px) const {
    std::vector<GameObject*> hits;
    ElementsAt(px, hits);
    return hits;
}

void EventSystem::ElementsAt(Vec2 px, std::vector<GameObject*>& hits) const {
    hits.clear();
    std::vector<Canvas*>& canvases = canvases_;
    canvases.clear();
    for (auto& o : world_.Objects()) {
        if (!Usable(o.get())) continue;
        auto* c = o->GetComponent<Canvas>();
        if (!c || !c->IsActiveAndEnabled()) continue;
        GameObject* parent = o->transform.Parent();
        if (parent && Canvas::Of(*parent)) continue;  // a nested canvas is part of its outer one
        canvases.push_back(c);
    }
    // Ties in creation order; std::sort, since stable_sort takes a buffer on every call.
    std::sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder
                                                  : a->Owner().CreationIndex() < b->Owner().CreationIndex();
    });
    const Canvas::Fit fit = Canvas::FitTo(world_.ScreenSize());
    if (fit.scale > 0) {
        HitSearch search{Canvas::ScreenToReference(px, fit), hits};
        for (Canvas* c : canvases) search.Collect(c->Owner(), RectTransform::CanvasFrame());
    }
    // Collected bottom to top; TopmostHandler and BeginPress rely on the first match being the
    // topmost.
    std::reverse(hits.begin(), hits.end());
}

GameObject* EventSystem::TopmostHandler(Vec2 px, unsigned bits) const {
    ElementsAt(px, hits_);
    for (GameObject* o : hits_)
        if (Handles(*o, bits)) return o;
    return nullptr;
}

void EventSystem::Process(const InputFrame& input) {
    if (input.pressed) BeginPress(input.position);
    if (!pressed_) return;
    // Tracked before the release is handled, so movement arriving with it counts: a 10 pixel jump
    // in that frame sets moved_ and rules out the click.
    if (input.held || input.released) Track(input.position);
    if (input.released)
        EndPress(input.position, true);
    else if (!input.held)
        EndPress(input.position, false);  // the release was lost (focus change): no click
}

void EventSystem::BeginPress(Vec2 pos) {
    // A press that is still open is closed first, without a click, so a running drag gets its
    // OnDragEnd.
    if (pressed_) EndPress(lastDragPos_, false);
    pressed_ = true;
    moved_ = false;
    dragging_ = false;
    pressPos_ = pos;
    lastDragPos_ = pos;
    GameObject* down = nullptr;
    GameObject* click = nullptr;
    GameObject* drag = nullptr;
    ElementsAt(pos, hits_);
    for (GameObject* o : hits_) {
        if (!down && Handles(*o, kHandlesPointerDown)) down = o;
        if (!click && Handles(*o, kHandlesClick)) click = o;
        if (!drag && Handles(*o, kHandlesDrag)) drag = o;
    }
    clickTarget_ = click;
    dragTarget_ = drag;
    // A drag handler alone does not take the press, so such a press also taps the world.
    pressTaken_ = down || click;
    if (down)
        Send(Ref<GameObject>(down), kHandlesPointerDown, &Component::OnPointerDown, PointerEvent{pos, {}});
    if (!down && !click) TapWorld(pos);
}

void EventSystem::Track(Vec2 pos) {
    if (!moved_) {
        if ((pos - pressPos_).Length() < kDragThreshold) return;
        moved_ = true;
        // moved_ is already set, so without a usable target no drag can start later in this press,
        // and its release is no click.
        if (!Usable(dragTarget_.Get())) return;
        dragging_ = true;
        // lastDragPos_ is still the press position, so OnDrag normally follows at once with the
        // same delta: from x 100 to 106, both hooks get 6. Summing the OnDrag deltas gives the
        // whole movement; adding this one would count the start twice.
        Send(dragTarget_, kHandlesDrag, &Component::OnDragBegin, PointerEvent{pos, pos - pressPos_});
    }
    if (!dragging_ || pos == lastDragPos_) return;
    Vec2 delta = pos - lastDragPos_;
    lastDragPos_ = pos;
    Send(dragTarget_, kHandlesDrag, &Component::OnDrag, PointerEvent{pos, delta});
}

void EventSystem::EndPress(Vec2 pos, bool allowClick) {
    // Copied out and cleared before a hook runs, so the handler sees the press as over and nothing
    // it changes here is wiped afterwards.
    bool wasDragging = dragging_, moved = moved_;
    Ref<GameObject> drag = dragTarget_, click = clickTarget_;
    pressed_ = moved_ = dragging_ = pressTaken_ = false;
    dragTarget_ = nullptr;
    clickTarget_ = nullptr;
    if (wasDragging) {
        Send(drag, kHandlesDrag, &Component::OnDragEnd, PointerEvent{pos, {}});
    } else if (allowClick && !moved && Usable(click.Get()) &&
               TopmostHandler(pos, kHandlesClick) == click.Get()) {
        Send(click, kHandlesClick, &Component::OnClick, PointerEvent{pos, {}});
    }
}

void EventSystem::TapWorld(Vec2 pos) {
    Camera* cam = Camera::Main(world_);
    if (!cam || !cam->IsActiveAndEnabled()) return;
    Vec3 p = cam->ScreenToWorld(pos);
    world_.Physics().TapAt(p.XY());
}

bool EventSystem::Send(const Ref<GameObject>& target, unsigned bits, Hook hook, const PointerEvent& e) {
    if (!Usable(target.Get())) return false;
    // Re-resolved after every call: a handler may destroy its object or even load a scene.
    for (size_t i = 0;; ++i) {
        GameObject* o = target.Get();
        if (!Usable(o) || i >= o->Components().size()) break;
        Component* c = o->Components()[i].get();
        if ((c->PointerEvents() & bits) && c->IsActiveAndEnabled()) (c->*hook)(e);
    }
    return true;
}

void EventSystem::ForgetObject(GameObject& obj) {
    if (clickTarget_ == &obj) clickTarget_ = nullptr;
    if (dragTarget_ == &obj) {
        dragTarget_ = nullptr;
        // EndPress then sends no OnDragEnd, and moved_ stays set, so losing the target in mid-drag
        // does not turn the release into a click.
        dragging_ = false;
    }
}

}  // namespace hd
