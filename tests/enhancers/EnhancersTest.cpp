/*
 * Plays the chain from pickup to enhancer to button in a content-free world built from tiny inline
 * templates, so that what a kind fires can be counted by name. Touch flies a pickup of a chosen
 * kind into the ship, Held then gives the enhancer that came of it, and Named lists the live
 * clones. A test fires the enhancer through Use or through its button, steps frames at 60 to the
 * second and looks at what is left. Touch has to come before Use, since Held is null until a
 * pickup has been taken.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/render/SpriteRenderer.h"
#include "enhancers/EnhButton.h"
#include "enhancers/Enhancers.h"
#include "enhancers/pickup.h"
#include "integration/Integration.h"

using game::Enhancers;

class EnhancersTest : public Integration {
protected:
    // Builds the world, the camera and the ship anew on every call. The table test calls it again
    // inside its loop, so pointers into the earlier world must not be kept across a call.
    void SetUp() override {
        Integration::SetUp();
        for (const char* name : {"Storm", "Sphere", "Endo", "Mine", "Proton", "Clone", "Swirl", "Warm",
                                 "Flash", "Beam", "Impact", "Btn"})
            AddTemplate(std::string("t/") + name, std::string(R"({"name": ")") + name + R"("})");
        AddTemplate("t/ShieldT", R"({"name": "ShieldT", "tag": "Shield"})");
        // The circle gives each button something for TapAt to hit when a test taps through the
        // physics world.
        for (int i = 1; i <= 8; ++i)
            AddTemplate("t/Btn" + std::to_string(i),
                        R"({"name": "Btn)" + std::to_string(i) +
                            R"(", "collider": {"circle": 1}, "components": [{"class": "EnhButton"}]})");
        // The order of the buttons matters: kind 3 is expected to show Btn3, the third entry. The
        // timeInvokeLaser of 0.5 is why the laser tests look for the beam 0.6 s after the tap.
        AddTemplate("t/Enhancer", R"({"name": "Enhancer", "sprite": {"shape": "x"}, "line": {},
            "components": [
              {"class": "Enhancers", "stormBullet": "@t/Storm", "sphericLightning": "@t/Sphere",
               "endothermicRocket": "@t/Endo", "corrosiveMine": "@t/Mine", "protoneDetonation": "@t/Proton",
               "shield": "@t/ShieldT", "cloneBullet": "@t/Clone", "animatedStorm": "@t/Swirl",
               "sprites": ["k1", "k2", "k3", "k4", "k5", "k6", "k7", "k8"],
               "buttons": ["@t/Btn1", "@t/Btn2", "@t/Btn3", "@t/Btn4", "@t/Btn5", "@t/Btn6", "@t/Btn7", "@t/Btn8"]},
              {"class": "TowerLaser", "_Lrenderer": "#", "preLaser": "@t/Warm", "startLaser": "@t/Flash",
               "laseObj": "@t/Beam", "endLaser": "@t/Impact", "_layerMask": "Enemy", "timeInvokeLaser": 0.5,
               "isPlayer": true}]})");
        AddTemplate("t/Pickup", R"({"name": "Pickup", "layer": "Pickup", "collider": {"circle": 0.5},
            "sprite": {}, "components": [{"class": "pickup", "enhance": "@t/Enhancer",
            "sprites": ["k1", "k2", "k3", "k4", "k5", "k6", "k7", "k8"]}]})");
        camera = SpawnJson(R"({"name": "Main Camera", "tag": "MainCamera"})", {0, 1, 0});
        ship = SpawnJson(R"({"name": "Ship", "tag": "Player", "layer": "Player", "collider": {"circle": 0.4},
            "scale": [1.5, 1.5, 1], "components": [{"class": "Player"}],
            "children": [{"name": "Barrel0", "position": [0, 0.5]}]})",
                         {0, -3, 0});
        StepFrames(1);
    }

    // A pickup of `kind` that the ship then flies into.
    void Touch(int kind) {
        // It starts at (20, 20), far from the ship at (0, -3), so it cannot be touched before its
        // kind is set. The frame that follows lets the pickup start first; otherwise a kind it
        // draws for itself could overwrite the one asked for.
        hd::GameObject* p = world->Spawn(world->Templates().Get("t/Pickup"), {20, 20, 0});
        StepFrames(1);
        p->GetComponent<game::pickup>()->curEnch = kind;
        p->transform.SetPosition(ship->transform.Position());
        // In slow motion a physics tick, and so the touch, takes a few frames.
        for (int i = 0; i < 30 && !Named("Pickup").empty(); ++i) StepFrames(1);
        // The loop above gives up after 30 frames without failing, so a touch that did not happen
        // shows up later as a null Held. This further frame lets the new enhancer start before a
        // test reads it.
        StepFrames(1);
    }
    Enhancers* Held() const {
        hd::GameObject* e = world->Find("Enhancer(Clone)");
        return e ? e->GetComponent<Enhancers>() : nullptr;
    }
    // Leaves out objects already marked for destruction, so a spent clone is not counted while it
    // waits to be removed. The result keeps the world's own object order, which the ring and
    // rocket tests read as the order of firing.
    std::vector<hd::GameObject*> Named(const std::string& name) const {
        std::vector<hd::GameObject*> out;
        for (auto& o : world->Objects())
            if (o->InScene() && !o->IsMarked() && o->Name() == name + "(Clone)") out.push_back(o.get());
        return out;
    }
    // Rounds instead of truncating: 2.1f * 60 comes out just under 126, and a plain cast would
    // step 125 frames.
    void StepSeconds(float s) { StepFrames(static_cast<int>(std::lround(s * 60))); }

    hd::GameObject* camera = nullptr;
    hd::GameObject* ship = nullptr;
};

// 800 draws over 8 kinds average 100 each, and the limits accept 71 to 129.
TEST_F(EnhancersTest, EveryKindIsDrawnAboutEquallyOften) {
    std::vector<game::pickup*> drops;
    for (int i = 0; i < 800; ++i)
        drops.push_back(
            world->Spawn(world->Templates().Get("t/Pickup"), {30, 30, 0})->GetComponent<game::pickup>());
    StepFrames(1);
    std::array<int, 10> seen{};
    // Clamping sends a kind below 1 to slot 0 and one above 8 to slot 9, so a bad draw fails the
    // next check instead of indexing outside the array.
    for (game::pickup* p : drops) ++seen[static_cast<size_t>(std::clamp(p->curEnch, 0, 9))];
    EXPECT_EQ(seen[0] + seen[9], 0);
    for (int k = 1; k <= 8; ++k) {
        SCOPED_TRACE("kind " + std::to_string(k));
        EXPECT_GT(seen[static_cast<size_t>(k)], 70);
        EXPECT_LT(seen[static_cast<size_t>(k)], 130);
    }
}

TEST_F(EnhancersTest, ASecondPickupReplacesTheEnhancerAndLeavesTheOldButton) {
    Touch(3);
    ASSERT_NE(Held(), nullptr);
    EXPECT_EQ(Held()->type, 3);
    EXPECT_EQ(Held()->Owner().transform.Parent(), ship);
    EXPECT_EQ(Held()->Owner().transform.LocalScale().x,
              1.5f);  // the parent's scale, kept from the pickup's size
    EXPECT_TRUE(Logged("btn"));
    EXPECT_EQ(Named("Btn3").size(), 1u);
    // The button hangs from the camera and not from the enhancer, so replacing the enhancer
    // further down does not take Btn3 with it.
    EXPECT_EQ(Named("Btn3")[0]->transform.Parent(), camera);
    EXPECT_NEAR(Named("Btn3")[0]->transform.Position().y, 1 - 10.5f, 1e-4f);
    EXPECT_TRUE(Named("Pickup").empty());

    Touch(7);
    EXPECT_EQ(Named("Enhancer").size(), 1u);
    EXPECT_EQ(Held()->type, 7);
    EXPECT_EQ(Named("Btn3").size(), 1u);
    EXPECT_EQ(Named("Btn7").size(), 1u);
}

TEST_F(EnhancersTest, TheLaserKindRidesOnTheGunAtItsFirstBarrel) {
    Touch(5);
    ASSERT_NE(Held(), nullptr);
    hd::GameObject* barrel = world->Find("Barrel0");
    EXPECT_EQ(Held()->Owner().transform.Parent(), barrel->transform.Parent());
    EXPECT_NEAR(Held()->Owner().transform.Position().y, barrel->transform.Position().y, 1e-4f);
}

TEST_F(EnhancersTest, TheButtonShowsInSlowMotionHidesUnderTheFingerAndKeepsItsStateWhilePaused) {
    Touch(2);
    hd::GameObject* btn = Named("Btn2").at(0);
    struct Step {
        float scale;
        bool shown;
    };
    // Scale 0 comes once after 0.1 and once after 1, because a paused button must keep whichever
    // state it had: shown in the first case, hidden in the second.
    for (Step s : {Step{1, false}, Step{0.1f, true}, Step{0, true}, Step{1, false}, Step{0, false},
                   Step{0.1f, true}}) {
        world->Time().scale = s.scale;
        StepFrames(1);
        EXPECT_EQ(btn->ActiveSelf(), s.shown) << "scale " << s.scale;
    }
}

TEST_F(EnhancersTest, EachKindFiresOnceAsItsTableSays) {
    struct Case {
        int kind;
        const char* spawned;
        size_t count;
        float after;  // seconds after the tap at which it is all out
        bool stays;   // the enhancer is still there right after the tap
    };
    // The 100 storm shots are five times the 20 that the ring test sees in the first 0.3 s. A kind
    // that fires at a single stroke is gone one frame after the tap; one that fires over time has
    // to stay until it is done.
    const std::vector<Case> cases = {
        {1, "Storm", 100, 2.0f, true},  {2, "Sphere", 1, 0.1f, false}, {3, "Endo", 4, 2.1f, true},
        {4, "Mine", 2, 3.1f, true},     {5, "Beam", 1, 0.6f, true},    {6, "Proton", 1, 0.1f, false},
        {7, "ShieldT", 1, 0.1f, false}, {8, "Clone", 1, 0.1f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        SetUp();
        Touch(c.kind);
        Enhancers* e = Held();
        ASSERT_NE(e, nullptr);
        e->Use();
        StepFrames(1);
        // Asks Held again instead of using e, which may point to a destroyed enhancer by now.
        EXPECT_EQ(Held() != nullptr, c.stays);
        StepSeconds(c.after);
        EXPECT_EQ(Named(c.spawned).size(), c.count);
        StepSeconds(5);
        EXPECT_EQ(Held(), nullptr);  // every kind is spent at last
        // The beam is left out because it ends about 4.5 s after the tap, and 0.6 + 5 s is past
        // that.
        if (c.kind != 5) {
            EXPECT_EQ(Named(c.spawned).size(), c.count);  // and fired no more than once
        }
    }
}

TEST_F(EnhancersTest, TheStormRingsAreEighteenDegreesApartFromARandomStart) {
    Touch(1);
    Held()->Use();
    StepSeconds(0.3f);  // the first ring only
    std::vector<hd::GameObject*> ring = Named("Storm");
    ASSERT_EQ(ring.size(), 20u);
    const float a = ring[0]->transform.Rotation();
    EXPECT_GE(a, 0);
    EXPECT_LE(a, 36);
    // The remainder drops whole turns. With a start of 30, shot 19 is due at 372 and may read as
    // 12; 12 - 30 - 342 is -360, which leaves 0.
    for (size_t i = 0; i < ring.size(); ++i)
        EXPECT_NEAR(std::remainder(ring[i]->transform.Rotation() - a - 18.0f * static_cast<float>(i), 360.0f),
                    0, 1e-3f);
    EXPECT_EQ(Named("Swirl").size(), 1u);
    EXPECT_EQ(Held()->currentSprite->color.a, 0);
}

TEST_F(EnhancersTest, EndothermicRocketsLeanLeftAndRightInTurn) {
    Touch(3);
    Held()->Use();
    StepSeconds(2.1f);
    std::vector<hd::GameObject*> rockets = Named("Endo");
    ASSERT_EQ(rockets.size(), 4u);
    // The first rocket leans to -30. The remainder below lets a rotation read as 330 pass for it
    // too.
    const float lean[] = {-30, 30, -30, 30};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(std::remainder(rockets[i]->transform.Rotation() - lean[i], 360.0f), 0, 1e-3f);
}

TEST_F(EnhancersTest, TheLaserEndsFourAndAHalfSecondsAfterTheTap) {
    Touch(5);
    Held()->Use();
    StepSeconds(0.6f);
    ASSERT_EQ(Named("Beam").size(), 1u);
    StepSeconds(3.8f);  // 4.4 s
    EXPECT_EQ(Named("Beam").size(), 1u);
    EXPECT_NE(Held(), nullptr);
    // Together with the checks at 4.4 s this brackets the end of the laser between 4.4 and 4.6 s.
    StepSeconds(0.2f);
    EXPECT_TRUE(Named("Beam").empty());
    EXPECT_EQ(Held(), nullptr);
}

TEST_F(EnhancersTest, TheShieldStaysOnTheShipAfterTheEnhancerIsGone) {
    Touch(7);
    Held()->Use();
    StepFrames(2);
    EXPECT_EQ(Held(), nullptr);
    ASSERT_EQ(Named("ShieldT").size(), 1u);
    EXPECT_EQ(Named("ShieldT")[0]->transform.Parent(), ship);
}

TEST_F(EnhancersTest, SphericLightningRisesTwoThirdsOfAUnitAboveTheEnhancer) {
    Touch(2);
    // Read before Use, since this kind's enhancer is gone a frame after it fires.
    const float y = Held()->Owner().transform.Position().y;
    Held()->Use();
    StepFrames(1);
    ASSERT_EQ(Named("Sphere").size(), 1u);
    EXPECT_NEAR(Named("Sphere")[0]->transform.Position().y, y + 2.0f / 3.0f, 1e-4f);
}

TEST_F(EnhancersTest, TappingBothButtonsOfTwoPickupsFiresTheNewOneAndRemovesBoth) {
    // At this scale the buttons are shown. Both pickups are taken before either button is tapped,
    // so the enhancer held is kind 6 while the button of kind 8 is still there.
    world->Time().scale = 0.1f;
    Touch(8);
    Touch(6);
    StepFrames(1);
    hd::GameObject* oldBtn = Named("Btn8").at(0);
    hd::GameObject* newBtn = Named("Btn6").at(0);
    oldBtn->GetComponent<game::EnhButton>()->OnTap();  // the old button fires what is held now
    StepFrames(1);
    EXPECT_EQ(Named("Proton").size(), 1u);
    EXPECT_TRUE(Named("Clone").empty());
    newBtn->GetComponent<game::EnhButton>()->OnTap();  // nothing left to fire
    StepFrames(1);
    EXPECT_TRUE(Named("Btn8").empty());
    EXPECT_TRUE(Named("Btn6").empty());
    EXPECT_EQ(Named("Proton").size(), 1u);
}

TEST_F(EnhancersTest, ATapAfterTheShipHasDiedDoesNothing) {
    hd::GameObject* run = SpawnJson(R"({"name": "Run", "components": [{"class": "GameProcesses",
        "needPMethods": false}]})");
    StepFrames(1);
    Touch(6);
    // A refused tap must use nothing up: the button and the enhancer both stay, and no shot
    // appears.
    run->GetComponent<game::GameProcesses>()->alive = false;
    hd::GameObject* btn = Named("Btn6").at(0);
    btn->GetComponent<game::EnhButton>()->OnTap();
    StepFrames(1);
    EXPECT_TRUE(Named("Proton").empty());
    EXPECT_EQ(Named("Btn6").size(), 1u);
    EXPECT_NE(Held(), nullptr);
}

TEST_F(EnhancersTest, ATapOnTheButtonInTheWorldReachesIt) {
    world->Time().scale = 0.1f;
    Touch(8);
    StepFrames(1);
    hd::GameObject* btn = Named("Btn8").at(0);
    // Goes through the physics world where the other tests call OnTap directly, so it also covers
    // the button's collider. The slow motion set above keeps the button active for the tap.
    EXPECT_TRUE(world->Physics().TapAt(btn->transform.Position().XY()));
    StepFrames(1);
    EXPECT_EQ(Named("Clone").size(), 1u);
    EXPECT_TRUE(Named("Btn8").empty());
}
