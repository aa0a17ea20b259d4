#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "core/Math.h"
#include "core/Random.h"
#include "engine/scene/Ref.h"

namespace hd {
class World;
class Camera;
class GameObject;
class Button;
}  // namespace hd

namespace game {

// The bot's use of the ship's extras, from what is drawn only: the ability button's ring filled
// and an enemy close by, an enhancer pickup within reach, an enhancer button shown while the
// finger is up.
class AutoplayAbilities {
public:
    enum class Kind { None, Release, Press };
    struct Act {
        Kind kind = Kind::None;
        hd::Vec2 at{};  // window pixels, for a press
    };

    AutoplayAbilities(hd::World& world, uint64_t seed);

    // What to do with the finger this frame instead of playing on; targets are the enemies in view.
    Act Decide(const hd::GameObject& ship, hd::Camera& cam, bool held, const std::vector<hd::Vec2>& targets);
    // Moves the goal onto a pickup the ship can reach before it falls past.
    void SteerToPickup(hd::Vec2 ship, hd::Camera& cam, hd::Vec2& goal) const;

    int AbilityPresses() const { return abilityPresses_; }
    int EnhancerTaps() const { return enhancerTaps_; }

private:
    // The ability button that would take a press, if its ring is full.
    bool ReadyAbilityButton(hd::Vec2& centre);
    bool EnhancerButton(hd::Camera& cam, hd::Vec2& centre) const;
    float ArmourLeft() const;
    // Adds the buttons of objects made since the last look and drops those destroyed.
    void NoteButtons();

    hd::World& world_;
    hd::Random rng_;
    enum class After { Nothing, ReleaseButton };
    After after_ = After::Nothing;
    bool wantAbility_ = false;
    long long frame_ = 0;
    long long nextAbilityLook_ = 0;
    int abilityPresses_ = 0;
    int enhancerTaps_ = 0;
    // Every button of the scene in creation order, kept between frames: objects made since are
    // all that is looked at again.
    std::vector<hd::Ref<hd::Button>> buttons_;
    uint64_t buttonsUpTo_ = 0;                    // creation index of the newest object looked at
    mutable std::vector<hd::GameObject*> named_;  // scratch of the lookups by name
    std::vector<std::pair<const hd::GameObject*, hd::Vec2>> shown_;  // scratch: ability buttons in view
};

}  // namespace game
