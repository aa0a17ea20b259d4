#include "app/AutoplayInput.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <string_view>

#include "app/AutoplayShopper.h"
#include "core/Names.h"
#include "core/Trig.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

namespace {

// Keeps the bot's draws apart from the world's generators, which take the seed as it is.
constexpr uint64_t kSeedSalt = 0xA076'1D64'78BD'642Full;

constexpr size_t kLongestWanted = sizeof "NEXT LEVEL" - 1;  // of WantedLabels

// Upper case, outer blanks dropped, inner runs of blanks as one space: "  Next  level" -> "NEXT LEVEL".
// Into a buffer on the stack, cut after `room` letters: longer words than that match no label.
std::string_view Normalised(std::string_view s, char* out, size_t room) {
    size_t n = 0;
    bool blank = false;
    for (unsigned char c : s) {
        if (std::isspace(c)) {
            blank = n > 0;
            continue;
        }
        if (blank) {
            if (n == room) break;
            out[n++] = ' ';
        }
        blank = false;
        if (n == room) break;
        out[n++] = static_cast<char>(std::toupper(c));
    }
    return {out, n};
}

// The words drawn on a button: the first visible label on it or below it.
const hd::Text* VisibleLabel(const hd::GameObject& o) {
    if (!o.ActiveInHierarchy() || o.IsMarked()) return nullptr;
    if (auto* t = o.GetComponent<hd::Text>(); t && t->IsActiveAndEnabled() && !t->text.empty()) return t;
    for (const hd::GameObject* ch : o.transform.Children())
        if (const hd::Text* t = VisibleLabel(*ch)) return t;
    return nullptr;
}

// A menu's play button may carry no words, only a picture: it is known by what it starts.
bool StartsTheLevel(const hd::Button& b) {
    for (const hd::Binding& bind : b.onClick)
        if ((bind.call == "BtnMethods.LoadLevel" || bind.call == "BtnMethods.LoadLevelInvoke") &&
            bind.arg.kind == hd::ArgValue::Kind::Number && bind.arg.number == 1)
            return true;
    return false;
}

// How big an object looks: most drawn shapes fill a little less than their box.
constexpr float kMaxRadius = 4.0f;  // above every fallback too
[[gnu::always_inline]] inline float DrawnRadius(const hd::SpriteRenderer* s, float fallback) {
    if (!s || !s->IsActiveAndEnabled() || s->shape.empty()) return fallback;
    // WorldSize, without the walk up for the many that have no parent.
    const hd::Transform& tf = s->Tf();
    const hd::Vec3 scale = tf.Parent() ? tf.LossyScale() : tf.LocalScale();
    hd::Vec2 size{s->size.x * scale.x, s->size.y * scale.y};
    return std::clamp(0.4f * std::max(std::fabs(size.x), std::fabs(size.y)), 0.08f, kMaxRadius);
}
float DrawnRadius(const hd::GameObject& o, float fallback) {
    return DrawnRadius(o.GetComponent<hd::SpriteRenderer>(), fallback);
}

hd::Vec2 Rounded(hd::Vec2 p) {
    return {std::round(p.x), std::round(p.y)};
}

// Closest approach of a relative position moving linearly, over [0, span] frames.
[[gnu::always_inline]] inline void ClosestApproach(hd::Vec2 rel, hd::Vec2 relVel, float span, float& dist,
                                                   float& at) {
    float vv = relVel.SqrLength();
    float t = 0;
    if (vv > 1e-12f) t = std::clamp(-(rel.x * relVel.x + rel.y * relVel.y) / vv, 0.0f, span);
    dist = (rel + relVel * t).Length();
    at = t;
}

}  // namespace

const std::vector<std::string>& AutoplayInput::WantedLabels() {
    // The index is the rank used by FindWantedButton. Entries must have the form Normalised gives,
    // upper case with single spaces, or they will not match.
    static const std::vector<std::string> labels = {"NEXT LEVEL", "RETRY", "PLAY"};
    return labels;
}

AutoplayInput::AutoplayInput(hd::World& world, uint64_t seed) : AutoplayInput(world, seed, Style{}) {}

void AutoplayInput::SetShopping(bool buying) {
    shopper_ = std::make_shared<AutoplayShopper>(world_, buying);
}

AutoplayInput::AutoplayInput(hd::World& world, uint64_t seed, const Style& style)
    : world_(world), style_(style), rng_(seed ^ kSeedSalt), abilities_(world, seed) {
    pointer_ = Rounded(world_.ScreenSize() * 0.5f);
    lastSent_ = pointer_;
    ScheduleLift(0);
    // Room for a crowded screen from the start: a bot made for one fight does not allocate in it.
    constexpr size_t kCrowd = 512;
    seen_.reserve(kCrowd);
    threats_.reserve(3 * kCrowd);
    near_.reserve(3 * kCrowd);
    targets_.reserve(2 * kCrowd);
    buttons_.reserve(128);
    // The moves weighed at every decision: the style does not change, nor do they.
    const float maxSpeed = style_.maxStepPixels / style_.dragPixelsPerUnit;
    candidates_.reserve(2 + 2 * 16);
    candidates_.push_back({{}, true});
    candidates_.push_back({{}, false});
    for (int i = 0; i < 16; ++i) {
        float a = static_cast<float>(i) * (2.0f * hd::kPi / 16.0f);
        hd::Vec2 dir{hd::Cos(a), hd::Sin(a)};
        candidates_.push_back({dir * maxSpeed, false});
        candidates_.push_back({dir * (0.4f * maxSpeed), false});
    }
}

const hd::ObjectIndex::Items* AutoplayInput::ListOf(TagList& list) {
    if (!list.items) list.items = world_.TagItems(list.tag);
    return list.items;
}

hd::GameObject* AutoplayInput::FirstOf(TagList& list) {
    if (const hd::ObjectIndex::Items* items = ListOf(list))
        for (const auto& item : *items)
            if (item.second && item.second->ActiveInHierarchy() && !item.second->IsMarked())
                return item.second;
    return nullptr;
}

void AutoplayInput::ScheduleLift(double now) {
    nextLift_ = now + rng_.RandomFloat(static_cast<float>(style_.liftEveryMin),
                                       static_cast<float>(style_.liftEveryMax));
}

// ---- frames ----

hd::InputFrame AutoplayInput::Frame(bool held, bool pressed, bool released) {
    // The delta is taken between rounded positions, so a drag adds up to whole pixels exactly:
    // going from 10.4 to 10.6 is sent as 10, then 11 with a delta of 1. Every frame must pass
    // through here to keep lastSent_ right.
    hd::InputFrame f;
    f.held = held;
    f.pressed = pressed;
    f.released = released;
    f.position = Rounded(pointer_);
    // A finger put down somewhere else has not moved there.
    f.delta = pressed ? hd::Vec2{} : f.position - lastSent_;
    f.touchCount = held ? 1 : 0;
    lastSent_ = f.position;
    return f;
}

hd::InputFrame AutoplayInput::Up() {
    return Frame(false, false, false);
}

hd::InputFrame AutoplayInput::Release() {
    held_ = false;
    dragging_ = false;
    return Frame(false, false, true);
}

hd::InputFrame AutoplayInput::PressAt(hd::Vec2 px) {
    pointer_ = Rounded(px);
    held_ = true;
    dragging_ = false;
    pressPos_ = pointer_;
    framesSincePress_ = 0;
    return Frame(true, true, false);
}

hd::InputFrame AutoplayInput::MoveBy(hd::Vec2 px) {
    pointer_ += px;
    hd::InputFrame f = Frame(true, false, false);
    if ((f.position - pressPos_).Length() >= hd::EventSystem::kDragThreshold) dragging_ = true;
    return f;
}

// ---- the frame ----

hd::InputFrame AutoplayInput::Next(double realDelta) {
    ++frame_;
    clock_ += realDelta;

    if ((mode_ == Mode::Play || (mode_ == Mode::Waiting && waitLeft_ <= realDelta)) &&
        --scanCountdown_ <= 0) {
        scanCountdown_ = style_.buttonScanFrames;
        if ((shopper_ && shopper_->Choose(buttonPos_)) || FindWantedButton(buttonPos_)) {
            mode_ = Mode::PressDown;
            if (held_) return Release();
        }
    }

    switch (mode_) {
        case Mode::PressDown:
            mode_ = Mode::PressUp;
            return PressAt(buttonPos_);
        case Mode::PressUp:
            mode_ = Mode::Waiting;
            waitLeft_ = style_.buttonWait;
            return Release();
        case Mode::Waiting:
            waitLeft_ -= realDelta;
            if (waitLeft_ > 0) return held_ ? Release() : Up();
            mode_ = Mode::Play;
            break;
        case Mode::Play:
            break;
    }

    hd::GameObject* ship = FirstOf(players_);
    hd::GameObject* camera = FirstOf(cameras_);  // Camera::Main, through the list kept
    hd::Camera* cam = camera ? camera->GetComponent<hd::Camera>() : nullptr;
    if (!ship || !cam || !cam->IsActiveAndEnabled()) {
        lastCommand_ = {};
        return held_ ? Release() : Up();
    }
    return Play(*ship, *cam);
}

// ---- buttons ----

bool AutoplayInput::FindWantedButton(hd::Vec2& centre) {
    hd::GameObject* camera = FirstOf(cameras_);
    uint64_t scene = camera ? camera->CreationIndex() : 0;
    if (scene != buttonsScene_ || ++buttonsAge_ >= 20) {
        // As a walk of every object would find them: an object gets its components when it is
        // made, so only those made since the last look are asked, and the gone are dropped.
        const auto& objects = world_.Objects();
        size_t from = 0;
        if (scene != buttonsScene_) {
            buttons_.clear();
        } else {
            buttons_.erase(std::remove_if(buttons_.begin(), buttons_.end(),
                                          [](const hd::Ref<hd::Button>& r) { return !r; }),
                           buttons_.end());
            from = objects.size();
            while (from > 0 && objects[from - 1]->CreationIndex() > buttonsUpTo_) --from;
        }
        for (size_t i = from; i < objects.size(); ++i)
            if (auto* b = objects[i]->GetComponent<hd::Button>()) buttons_.emplace_back(b);
        if (!objects.empty()) buttonsUpTo_ = std::max(buttonsUpTo_, objects.back()->CreationIndex());
        buttonsScene_ = scene;
        buttonsAge_ = 0;
    }

    const hd::Vec2 screen = world_.ScreenSize();
    const auto& wanted = WantedLabels();
    int bestRank = INT_MAX;
    const hd::GameObject* best = nullptr;
    hd::Vec2 bestCentre{};
    for (const hd::Ref<hd::Button>& ref : buttons_) {
        hd::Button* button = ref.Get();
        if (!button || !button->IsActiveAndEnabled()) continue;
        const hd::GameObject* o = &button->Owner();
        if (!o->InScene()) continue;
        auto* rect = o->GetComponent<hd::RectTransform>();
        hd::Canvas* canvas = hd::Canvas::Of(*o);
        if (!rect || !rect->IsActiveAndEnabled() || !canvas || !canvas->IsActiveAndEnabled()) continue;
        int rank = INT_MAX;
        if (const hd::Text* label = VisibleLabel(*o)) {
            char words[kLongestWanted + 1];
            const std::string_view said = Normalised(label->text, words, sizeof words);
            auto it = std::find(wanted.begin(), wanted.end(), said);
            if (it != wanted.end()) rank = static_cast<int>(it - wanted.begin());
        }
        if (rank == INT_MAX && StartsTheLevel(*button)) rank = static_cast<int>(wanted.size());
        if (rank >= bestRank) continue;
        hd::Vec2 c = Rounded(rect->ScreenRect().Center());
        if (c.x < 0 || c.y < 0 || c.x > screen.x || c.y > screen.y) continue;  // not in view
        // Something drawn over it would take the press.
        if (world_.Events().TopmostHandler(c, hd::kHandlesClick) != o) continue;
        bestRank = rank;
        best = o;
        bestCentre = c;
    }
    if (!best) {
        candidateSeen_ = false;
        return false;
    }
    // A panel still sliding in is not pressed until it has come to rest.
    bool resting = candidateSeen_ && candidateId_ == best->CreationIndex() &&
                   (candidatePos_ - bestCentre).Length() < 0.5f;
    candidateSeen_ = !resting;
    candidateId_ = best->CreationIndex();
    candidatePos_ = bestCentre;
    if (resting) centre = bestCentre;
    return resting;
}

// ---- play ----

void AutoplayInput::Track(TagList& list, hd::Camera& cam, hd::Vec2 ship, bool asTarget) {
    const std::string_view tag = list.tag;
    const hd::Vec2 screen = world_.ScreenSize();
    const bool bullet = tag == hd::tags::kEnemyBullet;
    const float horizon = static_cast<float>(style_.horizonFrames);
    int shots = 0;
    // Camera::WorldToScreen's own arithmetic with the camera read once: most shots are off the screen,
    // and those are passed over before their drawn size is asked (no size is above kMaxRadius).
    const float upp = cam.UnitsPerPixel();
    const hd::Vec3 c = cam.Owner().transform.Position();
    const float farPx = kMaxRadius / upp;
    const bool enemy = tag == hd::tags::kEnemy;
    // The tag's own list, walked as FindAllWithTag would copy it: nothing here makes or destroys.
    const hd::ObjectIndex::Items* items = ListOf(list);
    if (!items) {
        if (bullet) shotsInView_ = shots;
        return;
    }
    size_t seenAt = 0;
    for (const auto& item : *items) {
        hd::GameObject* o = item.second;
        if (!o || !o->ActiveInHierarchy() || o->IsMarked()) continue;
        const hd::Transform& tf = o->transform;
        hd::Vec2 p = (tf.Parent() ? tf.Position() : tf.LocalPosition()).XY();
        // Height first: what is off the screen is mostly above or below it.
        const float py = upp <= 0 ? 0.0f : screen.y * 0.5f - (p.y - c.y) / upp;
        if (py < -farPx || py > screen.y + farPx) continue;
        const hd::Vec2 px{upp <= 0 ? 0.0f : screen.x * 0.5f + (p.x - c.x) / upp, py};
        if (px.x < -farPx || px.x > screen.x + farPx) continue;
        // Both lists are in creation order: what was seen before is found walking forward.
        const uint64_t key = o->CreationIndex();
        while (seenAt < seen_.size() && seen_[seenAt].first < key) ++seenAt;
        const bool fresh = seenAt == seen_.size() || seen_[seenAt].first != key;
        // An object's first sprite stays its first (components are only ever added).
        const hd::SpriteRenderer* sprite = fresh ? nullptr : seen_[seenAt].second.sprite;
        if (!sprite) sprite = o->GetComponent<hd::SpriteRenderer>();
        float r = DrawnRadius(sprite, bullet ? 0.15f : 0.6f);
        float rpx = r / upp;
        if (px.x < -rpx || px.y < -rpx || px.x > screen.x + rpx || px.y > screen.y + rpx) continue;
        if (fresh) seen_.insert(seen_.begin() + static_cast<std::ptrdiff_t>(seenAt), {key, Seen{}});
        Seen& s = seen_[seenAt].second;
        s.sprite = sprite;
        if (fresh) {
            s.noticedAt = frame_ + rng_.RandomInt(style_.reactFramesMin, style_.reactFramesMax + 1);
            float overlook = style_.overlook + style_.overlookPerShot * static_cast<float>(shotsInView_);
            if (bullet && rng_.RandomFloat(0, 1) < overlook) s.noticedAt = LLONG_MAX;
        }
        if (!fresh && s.frame == frame_ - 1) {
            s.vel = p - s.pos;
            s.hasVel = true;
        } else if (s.frame != frame_) {
            s.hasVel = false;
        }
        if (bullet) ++shots;
        s.pos = p;
        s.frame = frame_;
        s.radius = r;
        s.enemy = enemy;
        if (frame_ < s.noticedAt) continue;
        // Something just come into view is taken to fall the way shots and ships come.
        hd::Vec2 v = s.hasVel ? s.vel : hd::Vec2{0, bullet ? -0.1f : -0.03f};
        float d, at;
        ClosestApproach(p - ship, v, horizon, d, at);
        threats_.push_back({p, v, r, d - r + 0.03f * at});
        if (asTarget && px.y >= 0) targets_.push_back(p);
    }
    if (bullet) shotsInView_ = shots;
}

void AutoplayInput::Observe(hd::Camera& cam, hd::Vec2 ship) {
    threats_.clear();
    targets_.clear();
    Track(shots_, cam, ship, false);
    Track(enemies_, cam, ship, true);
    Track(meteors_, cam, ship, true);
    seen_.erase(std::remove_if(seen_.begin(), seen_.end(),
                               [this](const std::pair<uint64_t, Seen>& e) {
                                   if (e.second.frame == frame_) return false;
                                   if (e.second.enemy) lastGone_ = clock_;
                                   return true;
                               }),
                seen_.end());
    const size_t watched = static_cast<size_t>(std::max(style_.attention, 0));
    if (threats_.size() > watched) {
        std::nth_element(threats_.begin(), threats_.begin() + static_cast<std::ptrdiff_t>(watched),
                         threats_.end(),
                         [](const Threat& a, const Threat& b) { return a.urgency < b.urgency; });
        threats_.resize(watched);
    }
}

float AutoplayInput::Danger(hd::Vec2 ship, hd::Vec2 vel, int moveFrames, float shipRadius, const Rest& rest,
                            float beat) const {
    const float horizon = static_cast<float>(style_.horizonFrames);
    const float moveSpan = static_cast<float>(std::min(moveFrames, style_.horizonFrames));
    const float reach = vel.Length() * moveSpan;
    float cost = 0;
    for (size_t i = 0; i < threats_.size(); ++i) {
        const Threat& t = threats_[i];
        const Near& n = near_[i];
        const hd::Vec2 rel = n.rel;
        const float keep = n.keep;
        if (n.distance > keep + reach + n.travel) continue;
        float d1, t1, d2, t2;
        ClosestApproach(rel, vel - t.vel, moveSpan, d1, t1);
        ClosestApproach(rel + (vel - t.vel) * moveSpan, -t.vel, horizon - moveSpan, d2, t2);
        float d = d1, at = t1;
        if (d2 < d1) d = d2, at = t2 + moveSpan;
        if (d >= keep) continue;
        // What is about to hit counts most; a graze far ahead can still be dodged later.
        cost += 100.0f * (keep - d + 0.2f) / (1.0f + at / 8.0f);
        // Every term is positive: once the move cannot win, the rest of the threats do not matter.
        if (rest.Plus(cost) >= beat) return cost;
    }
    return cost;
}

hd::Vec2 AutoplayInput::ChooseMove(hd::Vec2 ship, float shipRadius, hd::Vec2 goal, hd::Camera& cam,
                                   int& bestFrames) {
    const hd::Vec2 screen = world_.ScreenSize();
    // The part of the play area worth being in: in view and in the lower third.
    hd::Vec2 topLeft = cam.ScreenToWorld({0, screen.y * (2.0f / 3.0f)}).XY();
    hd::Vec2 bottomRight = cam.ScreenToWorld(screen).XY();
    float lox = std::max(topLeft.x + 0.5f, minX_), hix = std::min(bottomRight.x - 0.5f, maxX_);
    float loy = std::max(bottomRight.y + 0.7f, minY_), hiy = std::min(topLeft.y, maxY_);
    if (lox > hix) lox = hix = 0.5f * (lox + hix);
    if (loy > hiy) loy = hiy = 0.5f * (loy + hiy);
    goal = {std::clamp(goal.x, lox, hix), std::clamp(goal.y, loy, hiy)};

    const float maxSpeed = style_.maxStepPixels / style_.dragPixelsPerUnit;
    const int horizon = style_.horizonFrames;

    // What Danger asks of each threat whatever the move: the same for every candidate.
    near_.clear();
    for (const Threat& t : threats_) {
        const hd::Vec2 rel = ship - t.pos;
        near_.push_back({rel, rel.Length(), shipRadius + t.radius + style_.safety,
                         t.vel.Length() * static_cast<float>(horizon)});
    }
    float bestCost = 1e30f;
    hd::Vec2 best{};
    bestFrames = 0;
    for (const Candidate& c : candidates_) {
        hd::Vec2 v = c.vel;
        int frames = horizon;
        if (c.toGoal) {
            hd::Vec2 d = goal - ship;
            float len = d.Length();
            frames = static_cast<int>(std::ceil(len / maxSpeed));
            v = frames > 0 ? d / static_cast<float>(frames) : hd::Vec2{};
        } else {
            // It stops where the area ends.
            auto limit = [&](float p, float vp, float lo, float hi) {
                if (vp > 1e-6f) return std::max(0.0f, (hi - p) / vp);
                if (vp < -1e-6f) return std::max(0.0f, (lo - p) / vp);
                return 1e9f;
            };
            float tx = limit(ship.x, v.x, lox, hix), ty = limit(ship.y, v.y, loy, hiy);
            frames = static_cast<int>(std::min<float>(static_cast<float>(horizon), std::min(tx, ty)));
            if (frames == 0) v = {};
        }
        hd::Vec2 end = ship + v * static_cast<float>(std::min(frames, horizon));
        const Rest rest{1.0f * std::fabs(end.x - goal.x), 0.5f * std::fabs(end.y - goal.y),
                        0.5f * v.Length() / maxSpeed};
        // The danger only adds: a move that loses without it is not weighed against the shots.
        if (rest.Plus(0) >= bestCost) continue;
        float cost = rest.Plus(Danger(ship, v, frames, shipRadius, rest, bestCost));
        if (cost < bestCost) {
            bestCost = cost;
            best = v;
            bestFrames = frames;
        }
    }
    threatened_ = bestCost >= 100.0f * 0.2f / (1.0f + horizon / 8.0f);
    return best;
}

hd::Vec2 AutoplayInput::PressPoint() const {
    const hd::Vec2 s = world_.ScreenSize();
    // The middle of the screen, unless a button sits there.
    for (hd::Vec2 f : {hd::Vec2{0.5f, 0.5f}, hd::Vec2{0.5f, 0.62f}, hd::Vec2{0.5f, 0.38f},
                       hd::Vec2{0.3f, 0.5f}, hd::Vec2{0.7f, 0.5f}}) {
        hd::Vec2 p = Rounded({s.x * f.x, s.y * f.y});
        if (!world_.Events().TopmostHandler(p, hd::kHandlesClick | hd::kHandlesPointerDown)) return p;
    }
    return Rounded(s * 0.5f);
}

bool AutoplayInput::InsideMargin(hd::Vec2 px) const {
    const hd::Vec2 s = world_.ScreenSize();
    float mx = style_.edgeMargin * s.x, my = style_.edgeMargin * s.y;
    return px.x >= mx && px.x <= s.x - mx && px.y >= my && px.y <= s.y - my;
}

hd::InputFrame AutoplayInput::Play(hd::GameObject& ship, hd::Camera& cam) {
    const hd::Vec2 s = ship.transform.Position().XY();
    if (ship_.Get() != &ship) {
        // A new level: what was learnt about the last one does not hold.
        ship_ = &ship;
        minX_ = minY_ = -1e9f;
        maxX_ = maxY_ = 1e9f;
        lastCommand_ = {};
        seen_.clear();
        lastGone_ = clock_;
        plannedFrames_ = thinkLeft_ = 0;
        ScheduleLift(clock_);
    } else if (held_ && dragging_) {
        // What was learnt fades (a push or a slowing may have fooled it) unless learnt again.
        constexpr float kForget = 0.01f;
        minX_ -= kForget, minY_ -= kForget, maxX_ += kForget, maxY_ += kForget;
        hd::Vec2 moved = s - lastShip_;
        // How far the ship really goes for a drag (the sensitivity setting, a slowing), from
        // sideways moves: nothing in the game pushes the ship sideways.
        if (std::fabs(lastCommand_.x) > 0.05f) {
            // lastCommand_ was worked out with the current gain_, so the ratio of real to expected
            // motion corrects it. Moving 0.15 where 0.2 was expected at gain 1 gives g = 0.75, and
            // a tenth of the difference takes gain_ to 0.975.
            float g = gain_ * moved.x / lastCommand_.x;
            if (g > 0.1f && g < 5.0f) gain_ += 0.1f * (g - gain_);
        }
        // Pushed and did not follow: the ship has reached the end of where it may go.
        if (lastCommand_.x > 0.02f && moved.x < 0.2f * lastCommand_.x) maxX_ = std::min(maxX_, s.x);
        if (lastCommand_.x < -0.02f && moved.x > 0.2f * lastCommand_.x) minX_ = std::max(minX_, s.x);
        if (lastCommand_.y > 0.02f && moved.y < 0.2f * lastCommand_.y) maxY_ = std::min(maxY_, s.y);
        if (lastCommand_.y < -0.02f && moved.y > 0.2f * lastCommand_.y) minY_ = std::max(minY_, s.y);
    }
    // The ship is at s, so the limits are widened to include it whatever was learnt before.
    maxX_ = std::max(maxX_, s.x);
    minX_ = std::min(minX_, s.x);
    maxY_ = std::max(maxY_, s.y);
    minY_ = std::min(minY_, s.y);
    lastShip_ = s;
    // Cleared ahead of the early returns below, so that only a drag really sent is compared with
    // the ship's motion.
    lastCommand_ = {};

    // Comes before Decide and the aiming, because both use the targets_ filled here.
    Observe(cam, s);

    const AutoplayAbilities::Act act = abilities_.Decide(ship, cam, held_, targets_);
    if (act.kind == AutoplayAbilities::Kind::Release) {
        recentre_ = true;  // the next press goes back to the middle, not onto the button just pressed
        return held_ ? Release() : Up();
    }
    if (act.kind == AutoplayAbilities::Kind::Press) return PressAt(act.at);

    if (!held_) {
        if (liftLeft_ > 0) {
            --liftLeft_;
            return Up();
        }
        // The finger comes down where it went up, unless an ability press or the edge asked for a
        // fresh place. The old plan is dropped, so the first held frame decides anew.
        hd::Vec2 p = recentre_ || !InsideMargin(pointer_) ? PressPoint() : pointer_;
        recentre_ = false;
        plannedFrames_ = thinkLeft_ = 0;
        return PressAt(p);
    }
    ++framesSincePress_;

    // Line up under the nearest enemy above, a little off now and then, as a hand is.
    if (frame_ >= nextAimChange_) {
        aimOffset_ = rng_.RandomFloat(-0.35f, 0.35f);
        nextAimChange_ = frame_ + rng_.RandomInt(30, 90);
    }
    const hd::Vec2 screen = world_.ScreenSize();
    hd::Vec2 goal{s.x, cam.ScreenToWorld({0, screen.y * 0.8f}).y};
    const hd::Vec2* aim = nullptr;
    for (const hd::Vec2& t : targets_) {
        if (t.y < s.y + 0.5f) continue;
        if (!aim || (t - s).SqrLength() < (*aim - s).SqrLength()) aim = &t;
    }
    if (aim) {
        goal.x = aim->x + aimOffset_;
        // No enemy has gone for sweepAfter seconds. The goal then changes sides every sweepFrames:
        // for an enemy at x = 2 and a width of 4 it is -2, then 6, and so on.
        if (clock_ - lastGone_ > style_.sweepAfter) {
            if (--sweepLeft_ <= 0) {
                sweepLeft_ = style_.sweepFrames;
                sweepSide_ = -sweepSide_;
            }
            goal.x = aim->x + sweepSide_ * style_.sweepWidth;
        }
    }
    abilities_.SteerToPickup(s, cam, goal);
    // The goal is worked out on each held frame but used only when a decision is due. In between
    // the old plan runs on, and the ship stands still once plannedFrames_ is used up.
    if (--thinkLeft_ <= 0) {
        thinkLeft_ = rng_.RandomInt(style_.thinkFramesMin, style_.thinkFramesMax + 1);
        float shipRadius = DrawnRadius(ship, 0.5f) * 0.8f;
        plannedVel_ = ChooseMove(s, shipRadius, goal, cam, plannedFrames_);
    }
    hd::Vec2 move = plannedFrames_-- > 0 ? plannedVel_ : hd::Vec2{};

    // The ship is not steered while the finger is up, so a lift that falls due in danger waits for
    // the first calmer frame.
    if (clock_ >= nextLift_ && !threatened_) {
        liftLeft_ = rng_.RandomInt(style_.liftFramesMin, style_.liftFramesMax + 1);
        ScheduleLift(clock_);
        return Release();
    }

    // Screen y grows downwards and world y upwards, hence the sign. Dividing by gain_ makes up for
    // a ship that follows weakly: 0.3 units need 10 pixels at gain 1 and 20 at gain 0.5, which the
    // cap then cuts to 10.
    hd::Vec2 px = hd::Vec2{move.x, -move.y} * (style_.dragPixelsPerUnit / gain_);
    float len = px.Length();
    if (len > style_.maxStepPixels) px = px * (style_.maxStepPixels / len);
    // A touch that does not move is no drag: the game stays slow until the finger moves.
    if (!dragging_ && framesSincePress_ >= 2 &&
        (Rounded(pointer_ + px) - pressPos_).Length() < hd::EventSystem::kDragThreshold + 1) {
        float towardsMiddle = pointer_.x < screen.x * 0.5f ? 1.0f : -1.0f;
        px = {towardsMiddle * (hd::EventSystem::kDragThreshold + 1), 0};
    }
    if (!InsideMargin(pointer_ + px)) {
        // Near the edge of the glass: lift and put the finger back in the middle. The drag is
        // relative, so this does not move the ship.
        recentre_ = true;
        liftLeft_ = 0;
        return Release();
    }
    hd::Vec2 before = Rounded(pointer_);
    const bool wasDragging = dragging_;  // the first drag event carries the motion since the press
    hd::InputFrame f = MoveBy(px);
    // What counts is the whole-pixel motion that was sent, not the one wanted: 10 pixels at gain 1
    // should move the ship 0.3 units.
    hd::Vec2 sent = f.position - before;
    if (wasDragging) lastCommand_ = hd::Vec2{sent.x, -sent.y} * (gain_ / style_.dragPixelsPerUnit);
    return f;
}

}  // namespace game
