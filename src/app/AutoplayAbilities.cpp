#include "app/AutoplayAbilities.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace game {

namespace {

constexpr uint64_t kSeedSalt = 0x5851'F42D'4C95'7F2Dull;
// World units: most abilities reach across the screen, and enemies seldom get much closer.
constexpr float kNear = 16.0f;
constexpr float kKeepArmour = 0.35f;  // some abilities are paid in armour: not when the bar runs low

// "autoplay: <what> at frame N", formatted on the stack: the bot presses in the middle of a fight.
void LogPress(hd::World& world, const char* what) {
    char line[64];
    const int n =
        std::snprintf(line, sizeof line, "autoplay: %s at frame %lld", what, world.Time().frameCount);
    const size_t len = static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof line) - 1));
    world.Log().Write(std::string_view(line, len));
}

bool CallsAbility(const hd::Button& b) {
    for (const hd::Binding& bind : b.onClick)
        if (bind.call == "UseActivation.Use") return true;
    return false;
}

// The ring drawn round the button, full when the ability is ready.
const hd::Image* Ring(const hd::GameObject& o) {
    for (const hd::GameObject* ch : o.transform.Children()) {
        auto* img = ch->GetComponent<hd::Image>();
        if (img && img->IsActiveAndEnabled() && img->fillMethod != "none") return img;
    }
    return nullptr;
}

// Searches depth first, the object before its children, passing over sprites that are disabled,
// shapeless or almost transparent.
const hd::SpriteRenderer* DrawnSprite(const hd::GameObject& o) {
    auto* s = o.GetComponent<hd::SpriteRenderer>();
    if (s && s->IsActiveAndEnabled() && !s->shape.empty() && s->color.a > 0.05f) return s;
    for (const hd::GameObject* ch : o.transform.Children())
        if (const hd::SpriteRenderer* c = DrawnSprite(*ch)) return c;
    return nullptr;
}

bool OnScreen(hd::Vec2 px, hd::Vec2 screen) {
    return px.x >= 0 && px.y >= 0 && px.x <= screen.x && px.y <= screen.y;
}

}  // namespace

float AutoplayAbilities::ArmourLeft() const {
    // The armour bar as the HUD draws it; no bar counts as full.
    hd::GameObject* bar = world_.FindPath("Canvas/Panel/backbar/bar");
    auto* img = bar ? bar->GetComponent<hd::Image>() : nullptr;
    return img ? img->fillAmount : 1.0f;
}

AutoplayAbilities::AutoplayAbilities(hd::World& world, uint64_t seed)
    : world_(world), rng_(seed ^ kSeedSalt) {
    buttons_.reserve(256);
    named_.reserve(64);
    shown_.reserve(8);
}

void AutoplayAbilities::NoteButtons() {
    const auto& objects = world_.Objects();
    size_t i = objects.size();
    while (i > 0 && objects[i - 1]->CreationIndex() > buttonsUpTo_) --i;
    for (; i < objects.size(); ++i)
        if (auto* b = objects[i]->GetComponent<hd::Button>()) buttons_.emplace_back(b);
    if (!objects.empty()) buttonsUpTo_ = std::max(buttonsUpTo_, objects.back()->CreationIndex());
    buttons_.erase(
        std::remove_if(buttons_.begin(), buttons_.end(), [](const hd::Ref<hd::Button>& r) { return !r; }),
        buttons_.end());
}

bool AutoplayAbilities::ReadyAbilityButton(hd::Vec2& centre) {
    NoteButtons();
    shown_.clear();
    for (const hd::Ref<hd::Button>& ref : buttons_) {
        hd::Button* b = ref.Get();
        if (!b) continue;
        const hd::GameObject& o = b->Owner();
        if (!o.InScene() || !o.ActiveInHierarchy() || o.IsMarked()) continue;
        if (!b->IsActiveAndEnabled() || !CallsAbility(*b)) continue;
        auto* rect = o.GetComponent<hd::RectTransform>();
        hd::Canvas* canvas = hd::Canvas::Of(o);
        if (!rect || !canvas || !canvas->IsActiveAndEnabled()) continue;
        hd::Vec2 c = rect->ScreenRect().Center();
        c = {std::round(c.x), std::round(c.y)};
        if (!OnScreen(c, world_.ScreenSize())) continue;
        shown_.push_back({&o, c});
    }
    // The first one that would take the press decides. What lies over a button costs more to ask
    // than its ring, so the ring is read first: the last one in view, not full, is a no either way.
    for (size_t i = 0; i < shown_.size(); ++i) {
        const hd::GameObject& o = *shown_[i].first;
        const hd::Image* ring = Ring(o);
        const bool ready = ring && ring->fillAmount >= 0.999f;
        if (!ready && i + 1 == shown_.size()) return false;
        if (world_.Events().TopmostHandler(shown_[i].second, hd::kHandlesClick) != &o) continue;
        if (!ready) return false;
        centre = shown_[i].second;
        return true;
    }
    return false;
}

bool AutoplayAbilities::EnhancerButton(hd::Camera& cam, hd::Vec2& centre) const {
    world_.FindAllWithNamePrefix("EnhBtn", named_);
    for (const hd::GameObject* o : named_) {
        const hd::SpriteRenderer* s = DrawnSprite(*o);
        if (!s) continue;
        hd::Vec2 px = cam.WorldToScreen(s->Owner().transform.Position());
        px = {std::round(px.x), std::round(px.y)};
        if (!OnScreen(px, world_.ScreenSize())) continue;
        // Nothing of the interface may sit over it, or the press would go there.
        if (world_.Events().TopmostHandler(px, hd::kHandlesClick | hd::kHandlesPointerDown)) continue;
        centre = px;
        return true;
    }
    return false;
}

AutoplayAbilities::Act AutoplayAbilities::Decide(const hd::GameObject& ship, hd::Camera& cam, bool held,
                                                 const std::vector<hd::Vec2>& targets) {
    ++frame_;
    if (after_ == After::ReleaseButton) {
        after_ = After::Nothing;
        return {Kind::Release, {}};
    }
    if (!held) {
        hd::Vec2 at;
        if (wantAbility_) {
            wantAbility_ = false;
            if (ReadyAbilityButton(at)) {
                ++abilityPresses_;
                LogPress(world_, "ability");
                after_ = After::ReleaseButton;
                return {Kind::Press, at};
            }
        }
        if (EnhancerButton(cam, at)) {
            ++enhancerTaps_;
            LogPress(world_, "enhancer");
            after_ = After::ReleaseButton;
            return {Kind::Press, at};
        }
        return {};
    }
    // A person glances at the ring now and then, not every frame.
    if (frame_ < nextAbilityLook_) return {};
    nextAbilityLook_ = frame_ + rng_.RandomInt(20, 45);
    const hd::Vec2 s = ship.transform.Position().XY();
    const bool near =
        std::any_of(targets.begin(), targets.end(), [&](hd::Vec2 t) { return (t - s).Length() < kNear; });
    hd::Vec2 at;
    if (near && ArmourLeft() >= kKeepArmour && ReadyAbilityButton(at)) {
        wantAbility_ = true;
        return {Kind::Release, {}};
    }
    return {};
}

void AutoplayAbilities::SteerToPickup(hd::Vec2 ship, hd::Camera& cam, hd::Vec2& goal) const {
    const float middle = cam.ScreenToWorld(world_.ScreenSize() * 0.5f).y;
    bool found = false;
    hd::Vec2 best{};
    world_.FindAllWithNamePrefix("Pickup", named_);
    for (const hd::GameObject* po : named_) {
        const hd::GameObject& o = *po;
        if (!DrawnSprite(o)) continue;
        hd::Vec2 p = o.transform.Position().XY();
        // Only what has come down into the lower half and not yet fallen behind the ship.
        if (p.y > middle || p.y < ship.y - 0.3f) continue;
        if (!found || (p - ship).SqrLength() < (best - ship).SqrLength()) best = p;
        found = true;
    }
    if (found) goal = best;
}

}  // namespace game
