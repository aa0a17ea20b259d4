/*
 * Moves a focus among the controls of the panel or overlay on top and turns navigation keys into
 * presses, slider steps and back steps. The order within a frame matters: a pointer press hides
 * the frame, FollowTopPanel settles the focus, Back and the keys act on it, and PlaceFrame draws
 * the result. The list of controls is rebuilt from the scene on each use, so a kept focus is
 * checked against it before it is used. A shown overlay takes the place of the panels in Controls,
 * Frame and Back.
 */
#include "menu/MenuNavigator.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "menu/GunSlot.h"
#include "shop/SelectShip.h"
#include "shop/UpgradePP.h"
#include "shop/UpgradePP1.h"
#include "ui/PanelMethods.h"

namespace game {

namespace {
// A Button or Slider settles the answer alone: when disabled it is no control, even if the object
// also carries a shop component. The RectTransform is required because CentreOf and PlaceFrame
// dereference it unchecked.
bool IsControl(const hd::GameObject& o) {
    if (!o.GetComponent<hd::RectTransform>()) return false;
    if (auto* b = o.GetComponent<hd::Button>()) return b->IsEnabled() && b->interactable;
    if (auto* s = o.GetComponent<hd::Slider>()) return s->IsEnabled() && s->interactable;
    return o.GetComponent<UpgradePP>() || o.GetComponent<UpgradePP1>() || o.GetComponent<SelectShip>();
}

hd::Vec2 CentreOf(const hd::GameObject& o) {
    return o.GetComponent<hd::RectTransform>()->ReferenceRect().Center();
}
}  // namespace

void MenuNavigator::Describe(hd::ClassBuilder<MenuNavigator>& b) {
    b.Field("panels", &MenuNavigator::panels)
        .Field("backTo", &MenuNavigator::backTo)
        .Field("mainAction", &MenuNavigator::mainAction)
        .Field("focusFrame", &MenuNavigator::focusFrame)
        .Field("developerPanel", &MenuNavigator::developerPanel)
        .Field("developerButton", &MenuNavigator::developerButton)
        .Method("Back", &MenuNavigator::Back);
}

void MenuNavigator::OnStart() {
    if (developerButton) developerButton->SetActive(developer);
    if (focusFrame) focusFrame->SetActive(false);
}

int MenuNavigator::TopPanel() const {
    if (!panels) return -1;
    // Searched from the back because a later entry counts as lying over the earlier ones: with
    // entries 0 and 3 both active the result is 3.
    for (int i = static_cast<int>(panels->panels.size()) - 1; i >= 0; --i) {
        const auto& p = panels->panels[static_cast<size_t>(i)];
        if (p && p->ActiveInHierarchy()) return i;
    }
    return -1;
}

int MenuNavigator::TopOverlay() const {
    for (int i = static_cast<int>(overlays_.size()) - 1; i >= 0; --i) {
        const auto& o = overlays_[static_cast<size_t>(i)];
        if (o && o->ActiveInHierarchy() && !o->IsMarked()) return i;
    }
    return -1;
}

void MenuNavigator::AddOverlay(hd::GameObject& panel, hd::GameObject* frame) {
    // The two lists grow together, so an overlay's index also finds its frame; a null frame is
    // stored too, to keep them in step.
    overlays_.emplace_back(&panel);
    overlayFrames_.emplace_back(frame);
    if (frame) frame->SetActive(false);
}

void MenuNavigator::AddControl(hd::GameObject& control) {
    extraControls_.emplace_back(&control);
}

hd::GameObject* MenuNavigator::Frame() const {
    const int overlay = TopOverlay();
    // An overlay without a frame yields null here, not the panels' frame, and PlaceFrame then
    // draws none.
    return overlay >= 0 ? overlayFrames_[static_cast<size_t>(overlay)].Get() : focusFrame.Get();
}

std::vector<hd::GameObject*> MenuNavigator::Controls() const {
    std::vector<hd::GameObject*> out;
    const int overlay = TopOverlay();
    const int top = TopPanel();
    if (overlay < 0 && top < 0) return out;
    hd::GameObject& root =
        overlay >= 0 ? *overlays_[static_cast<size_t>(overlay)] : *panels->panels[static_cast<size_t>(top)];
    std::function<void(hd::GameObject&)> walk = [&](hd::GameObject& o) {
        // Stopping at an inactive object skips its whole subtree, so ActiveSelf is enough below a
        // root that is active in the hierarchy.
        if (!o.ActiveSelf() || o.IsMarked()) return;
        // An overlay's own cover only keeps presses from what lies behind: not a control.
        if (&o != &root && IsControl(o)) out.push_back(&o);
        for (hd::GameObject* c : o.transform.Children()) walk(*c);
    };
    walk(root);
    if (overlay >= 0) return out;
    for (const auto& c : extraControls_)
        if (c && c->ActiveInHierarchy() && !c->IsMarked() && IsControl(*c) &&
            std::find(out.begin(), out.end(), c.Get()) == out.end())
            out.push_back(c.Get());
    return out;
}

void MenuNavigator::Back() {
    const int top = TopPanel();
    if (top < 0 || static_cast<size_t>(top) >= backTo.size() || TopOverlay() >= 0) return;
    // Something over the panels (the replays list, the loading cover) takes its own Esc.
    if (Covered(*panels->panels[static_cast<size_t>(top)])) return;
    const int to = backTo[static_cast<size_t>(top)];
    if (to == -2)
        panels->DeactivatePanel(top);
    else if (to >= 0)
        panels->GoRight(to);
    // An entry of -1 gets here too: the panel stays but the focus is dropped, and the next key
    // starts from the first control. After a change of panel, FollowTopPanel picks the new main
    // action in the next frame.
    focused_ = nullptr;
}

void MenuNavigator::FollowTopPanel() {
    const hd::InputDevice d = GetWorld().Device();
    const bool keys = d == hd::InputDevice::Keyboard || d == hd::InputDevice::Pad;
    const int overlay = TopOverlay();
    if (overlay != shownOverlay_) {
        if (overlay >= 0) {
            // Only the first overlay over the panels saves the focus; going from one overlay to
            // another must not overwrite it.
            if (shownOverlay_ < 0) beforeOverlay_ = focused_;
            const auto controls = Controls();
            focused_ = controls.empty() ? nullptr : controls.front();
            // The requested control wins only if it is among this overlay's controls. The request
            // is dropped either way, so it cannot affect a later overlay.
            for (hd::GameObject* c : controls)
                if (c == pendingFocus_.Get()) focused_ = c;
            pendingFocus_ = nullptr;
        } else {
            focused_ = beforeOverlay_;
            beforeOverlay_ = nullptr;
        }
        shownOverlay_ = overlay;
        if (keys) keyboard_ = true;
        if (overlay >= 0 || focused_) {
            // The panels may change under the overlay (back from a replay): they keep this focus.
            shownTop_ = TopPanel();
            return;
        }
        shownTop_ = -2;  // nothing to go back to (the list came up with the menu): the main action
    }
    if (overlay >= 0) return;
    const int top = TopPanel();
    // TopPanel returns -1 or more, so a shownTop_ of -2 always passes this test and counts as a
    // new panel.
    if (top == shownTop_) return;
    shownTop_ = top;
    if (top < 0) return;
    const size_t i = static_cast<size_t>(top);
    hd::GameObject* main = i < mainAction.size() ? mainAction[i].Get() : nullptr;
    if (!main) return;
    // A gun slot as the main action stands for the gun slots: the selected gun's is focused.
    if (main->GetComponent<GunSlot>())
        for (hd::GameObject* c : Controls())
            if (auto* slot = c->GetComponent<GunSlot>(); slot && slot->Selected()) main = c;
    focused_ = main;
    if (keys) keyboard_ = true;
}

void MenuNavigator::OnFrame() {
    const hd::InputFrame& in = Input();
    // Comes before FollowTopPanel, which may turn the frame on again for a panel that appears in
    // this same frame.
    if (in.pressed) keyboard_ = false;
    FollowTopPanel();
    if (in.pauseRequest) Back();
    // The developer chord is for developers only (--dev), like the developer button.
    if (in.nav == hd::NavKey::Developer && developer && panels && developerPanel >= 0) {
        const auto& p = panels->panels[static_cast<size_t>(developerPanel)];
        if (p) p->SetActive(!p->ActiveSelf());
        focused_ = nullptr;
    } else if (in.nav != hd::NavKey::None) {
        // Read before the next line sets it; otherwise every key would seem to follow a visible
        // frame.
        const bool shown = keyboard_;
        keyboard_ = true;
        // A hidden focus is first shown where it is (a panel's main action); Enter presses it.
        const auto controls = Controls();
        const bool onPanel = std::find(controls.begin(), controls.end(), focused_.Get()) != controls.end();
        if (shown || !onPanel || in.nav == hd::NavKey::Activate) Navigate(in.nav);
    }
    PlaceFrame();
}

void MenuNavigator::Navigate(hd::NavKey key) {
    const std::vector<hd::GameObject*> controls = Controls();
    if (controls.empty()) return;
    hd::GameObject* cur = focused_.Get();
    size_t index = controls.size();
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i] == cur) index = i;
    if (index == controls.size()) {
        // Nothing focused on this panel yet: the first key only shows where the focus is.
        Move(controls.front());
        return;
    }
    using hd::NavKey;
    if (key == NavKey::Activate) {
        Activate(*cur);
        return;
    }
    if (key == NavKey::Next) {
        Move(controls[(index + 1) % controls.size()]);
        return;
    }
    if (key == NavKey::Previous) {
        // Adding the size first keeps the unsigned index from wrapping below 0: with 5 controls,
        // index 0 gives (0 + 5 - 1) % 5 = 4.
        Move(controls[(index + controls.size() - 1) % controls.size()]);
        return;
    }
    if (auto* slider = cur->GetComponent<hd::Slider>();
        slider && (key == NavKey::Left || key == NavKey::Right)) {
        // A continuous slider crosses its range in 20 steps, so one from 0 to 1 moves by 0.05 a
        // press. Left and right stay on the slider; only the other keys leave it.
        const float step = slider->wholeNumbers ? 1.0f : (slider->maxValue - slider->minValue) / 20.0f;
        slider->SetValue(slider->value + (key == NavKey::Right ? step : -step));
        return;
    }
    hd::Vec2 dir = key == NavKey::Up     ? hd::Vec2{0, 1}
                   : key == NavKey::Down ? hd::Vec2{0, -1}
                   : key == NavKey::Left ? hd::Vec2{-1, 0}
                                         : hd::Vec2{1, 0};
    const hd::Vec2 from = CentreOf(*cur);
    hd::GameObject* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (hd::GameObject* c : controls) {
        if (c == cur) continue;
        const hd::Vec2 d = CentreOf(*c) - from;
        const float along = d.x * dir.x + d.y * dir.y;
        // Drops controls behind or level with the current one; asking for more than 1 unit keeps
        // tiny offsets within a row from counting as a direction.
        if (along <= 1.0f) continue;
        const float across = std::fabs(d.x * dir.y - d.y * dir.x);
        // Sideways distance costs double. On Right, a control offset by (100, 0) scores 100, while
        // one at (60, 30) scores 60 + 2 * 30 = 120 and loses although it is nearer.
        const float score = along + 2.0f * across;
        if (score < bestScore) {
            bestScore = score;
            best = c;
        }
    }
    if (best) Move(best);
}

void MenuNavigator::Move(hd::GameObject* to) {
    focused_ = to;
}

bool MenuNavigator::Covered(const hd::GameObject& obj) const {
    auto* rect = obj.GetComponent<hd::RectTransform>();
    if (!rect) return false;
    const hd::GameObject* top = GetWorld().Events().TopmostHandler(
        rect->ScreenRect().Center(), hd::kHandlesPointerDown | hd::kHandlesClick);
    if (!top) return false;
    // The control itself, a part of it, or the panel it lies on.
    auto within = [](const hd::GameObject* inner, const hd::GameObject* outer) {
        for (const hd::GameObject* o = inner; o; o = o->transform.Parent())
            if (o == outer) return true;
        return false;
    };
    // Containment either way counts as uncovered: the handler found may be a child of the control
    // or an ancestor it lies on. Only an unrelated element blocks the press.
    return !within(top, &obj) && !within(&obj, top);
}

void MenuNavigator::Activate(hd::GameObject& obj) {
    // A key presses only what a click on it would reach: not through the loading cover.
    if (Covered(obj)) return;
    if (auto* b = obj.GetComponent<hd::Button>()) {
        b->Click();
        return;
    }
    hd::PointerEvent e;
    e.position = CentreOf(obj);
    for (auto& c : obj.Components())
        if (c->IsEnabled() && (c->PointerEvents() & hd::kHandlesPointerDown)) c->OnPointerDown(e);
}

void MenuNavigator::PlaceFrame() {
    hd::GameObject* frame = Frame();
    auto hideOther = [frame](const hd::Ref<hd::GameObject>& f) {
        if (f && f.Get() != frame && f->ActiveSelf()) f->SetActive(false);
    };
    // Runs before the null check below, so an overlay without a frame still hides the panels'
    // frame.
    hideOther(focusFrame);
    for (const auto& f : overlayFrames_) hideOther(f);
    if (!frame) return;
    hd::GameObject* cur = focused_.Get();
    bool show = keyboard_ && cur && cur->ActiveInHierarchy() && !cur->IsMarked();
    if (show) {
        // A focus can be visible yet unusable, such as a button no longer interactable or one on a
        // panel behind an overlay. Being in this list also guarantees the RectTransform read
        // below.
        const auto controls = Controls();
        show = std::find(controls.begin(), controls.end(), cur) != controls.end();
    }
    if (frame->ActiveSelf() != show) frame->SetActive(show);
    if (!show) return;
    auto* rect = frame->GetComponent<hd::RectTransform>();
    if (!rect) return;
    const hd::Rect r = cur->GetComponent<hd::RectTransform>()->ReferenceRect();
    constexpr float kPad = 10;
    // With anchor and pivot at the lower left, anchoredPosition is the frame's own corner: a
    // control at (100, 50) sized 200 by 40 gets a frame at (90, 40) sized 220 by 60.
    rect->anchor = {0, 0};
    rect->pivot = {0, 0};
    rect->anchoredPosition = r.min - hd::Vec2{kPad, kPad};
    rect->size = r.size + hd::Vec2{2 * kPad, 2 * kPad};
}

}  // namespace game
