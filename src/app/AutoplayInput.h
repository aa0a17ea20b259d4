#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/AutoplayAbilities.h"
#include "core/Math.h"
#include "core/Names.h"
#include "core/Random.h"
#include "engine/input/InputFrame.h"
#include "engine/scene/ObjectIndex.h"
#include "engine/scene/Ref.h"

namespace hd {
class World;
class Camera;
class GameObject;
class Button;
class SpriteRenderer;
}  // namespace hd

namespace game {

class AutoplayShopper;

// A bot that plays through the pointer only, like a person: it looks at what is on the screen
// (objects by tag, the buttons that can be seen and the words on them) and never at the game's
// own state. It holds the pointer down to fire, steers the ship by dragging, lifts the finger
// now and then, and presses the menu, retry and next-level buttons.
class AutoplayInput : public hd::InputSource {
public:
    // How it plays. The defaults are those of --autoplay; tests narrow them.
    struct Style {
        float dragPixelsPerUnit = 50.0f / 1.5f;      // the control panel at the default sensitivity
        float maxStepPixels = 10;                    // pointer motion per frame: a quick finger
        float edgeMargin = 0.08f;                    // of the window: closer than this, lift and re-press
        double buttonWait = 0.5;                     // seconds after a button press
        int buttonScanFrames = 6;                    // how often the screen is read for buttons
        int horizonFrames = 40;                      // how far ahead projectiles are projected
        float safety = 0.35f;                        // world units kept clear of a projectile
        double liftEveryMin = 4, liftEveryMax = 11;  // seconds between deliberate lifts
        int liftFramesMin = 6, liftFramesMax = 24;   // frames the finger stays up
        // A person's limits: something new is noticed only after a moment, the hand changes
        // course a few times a second, and only the few most pressing shots are watched.
        int reactFramesMin = 8, reactFramesMax = 16;
        int thinkFramesMin = 3, thinkFramesMax = 6;
        int attention = 6;
        // Chance that a shot is never noticed at all; a busy screen hides more of them.
        float overlook = 0.05f;
        float overlookPerShot = 0.004f;
        // Enemies that will not die under fire (a shield in the way) are swept past from the sides.
        double sweepAfter = 15;
        int sweepFrames = 40;
        float sweepWidth = 4;
    };

    AutoplayInput(hd::World& world, uint64_t seed);
    AutoplayInput(hd::World& world, uint64_t seed, const Style& style);

    hd::InputFrame Next(double realDelta) override;
    // Between levels: through the menu, spending in the shop when `buying` (see AutoplayShopper).
    void SetShopping(bool buying);
    const AutoplayShopper* Shopper() const { return shopper_.get(); }

    // Labels of the buttons it presses, most wanted first.
    static const std::vector<std::string>& WantedLabels();

private:
    enum class Mode { Play, PressDown, PressUp, Waiting };

    struct Seen {
        hd::Vec2 pos{};
        hd::Vec2 vel{};  // world units per frame, from the last two sightings
        float radius = 0;
        long long frame = 0;
        long long noticedAt = 0;  // frame from which the bot reacts to it; never when overlooked
        bool hasVel = false;
        bool enemy = false;
        const hd::SpriteRenderer* sprite = nullptr;  // its first, once it has one
    };
    struct Threat {
        hd::Vec2 pos, vel;
        float radius;
        float urgency;  // lower: nearer and sooner
    };
    struct Candidate {
        hd::Vec2 vel;  // world units per frame
        bool toGoal;   // head for the goal and stop there
    };

    // A tag's list in the world's index, found once it exists: the index never drops a list.
    struct TagList {
        const char* tag;
        const hd::ObjectIndex::Items* items = nullptr;
    };
    const hd::ObjectIndex::Items* ListOf(TagList& list);
    // The first active object of the tag, as World::FindWithTag finds it.
    hd::GameObject* FirstOf(TagList& list);

    hd::InputFrame Frame(bool held, bool pressed, bool released);
    hd::InputFrame Up();
    hd::InputFrame Release();
    hd::InputFrame PressAt(hd::Vec2 px);
    hd::InputFrame MoveBy(hd::Vec2 px);

    // The button to press now, if one is in view and has stopped moving.
    bool FindWantedButton(hd::Vec2& centre);
    hd::InputFrame Play(hd::GameObject& ship, hd::Camera& cam);
    void Observe(hd::Camera& cam, hd::Vec2 ship);
    void Track(TagList& list, hd::Camera& cam, hd::Vec2 ship, bool asTarget);
    // The move for the next frames (world units per frame) and how many frames it runs.
    hd::Vec2 ChooseMove(hd::Vec2 ship, float shipRadius, hd::Vec2 goal, hd::Camera& cam, int& frames);
    // What a move costs besides its danger (off the goal in x and y, its speed), added in that order.
    struct Rest {
        float x, y, speed;
        float Plus(float danger) const { return danger + x + y + speed; }
    };
    // Cost of a path: moving at vel for moveFrames, then standing, against every projected threat.
    // Stops early with a part of it once rest.Plus of that part reaches `beat`.
    float Danger(hd::Vec2 ship, hd::Vec2 vel, int moveFrames, float shipRadius, const Rest& rest,
                 float beat) const;
    hd::Vec2 PressPoint() const;
    bool InsideMargin(hd::Vec2 px) const;
    void ScheduleLift(double now);

    hd::World& world_;
    TagList players_{hd::tags::kPlayer}, cameras_{hd::tags::kMainCamera}, shots_{hd::tags::kEnemyBullet},
        enemies_{hd::tags::kEnemy}, meteors_{hd::tags::kMeteore};
    Style style_;
    hd::Random rng_;

    Mode mode_ = Mode::Waiting;
    bool held_ = false;
    hd::Vec2 pointer_{};  // exact pointer position; frames carry it rounded to whole pixels
    hd::Vec2 lastSent_{};
    hd::Vec2 pressPos_{};
    int framesSincePress_ = 0;
    bool dragging_ = false;  // moved far enough from the press for the panel to take a drag
    hd::Vec2 buttonPos_{};
    double waitLeft_ = 0.2;
    int liftLeft_ = 0;
    bool recentre_ = false;
    double clock_ = 0;
    double nextLift_ = 0;
    long long frame_ = 0;
    bool threatened_ = false;  // the best path found still passes close to something
    int shotsInView_ = 0;
    hd::Vec2 plannedVel_{};  // the move decided last, kept until the next decision
    int plannedFrames_ = 0;  // frames the planned move still runs
    int thinkLeft_ = 0;      // frames to the next decision
    float aimOffset_ = 0;    // how far off the enemy's line the hand is for now
    long long nextAimChange_ = 0;

    int scanCountdown_ = 0;
    // Every button of the scene, shown or not: panels are switched on, seldom made, so the whole
    // scene is walked only when the scene changes and once in a while.
    std::vector<hd::Ref<hd::Button>> buttons_;
    uint64_t buttonsScene_ = 0;  // the camera object the list was made under
    uint64_t buttonsUpTo_ = 0;   // creation index of the newest object looked at
    int buttonsAge_ = 0;
    bool candidateSeen_ = false;
    uint64_t candidateId_ = 0;
    hd::Vec2 candidatePos_{};

    hd::Ref<hd::GameObject> ship_;
    hd::Vec2 lastShip_{};
    hd::Vec2 lastCommand_{};  // world units the previous frame's drag should have moved the ship
    float gain_ = 1;          // ship motion per motion expected at dragPixelsPerUnit, as seen
    // Where the ship turned out not to follow: limits learnt by pushing against them.
    float minX_ = -1e9f, maxX_ = 1e9f, minY_ = -1e9f, maxY_ = 1e9f;

    // By creation index, sorted: a flat list, so a warm frame does not allocate.
    std::vector<std::pair<uint64_t, Seen>> seen_;
    std::vector<Threat> threats_;
    struct Near {
        hd::Vec2 rel;    // from the threat to the ship
        float distance;  // rel's length
        float keep;      // the distance to keep
        float travel;    // how far the threat goes over the horizon
    };
    std::vector<Near> near_;  // by threat, for the moves of one decision
    std::vector<hd::Vec2> targets_;
    double lastGone_ = 0;  // when an enemy last went from the screen
    float sweepSide_ = 1;
    int sweepLeft_ = 0;
    std::vector<Candidate> candidates_;
    AutoplayAbilities abilities_;  // the ability button, pickups and enhancer buttons
    std::shared_ptr<AutoplayShopper> shopper_;
};

}  // namespace game
