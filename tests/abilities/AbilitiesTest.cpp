/*
 * Plays each ship's ability in a headless world and checks what it spawns, costs and changes at
 * different upgrade levels. ShipJson() writes a hull with one ability, AbilitiesTest registers the
 * small templates that ability refers to, and Ready() saves the ship code and level, spawns ship
 * and button and plays the first frame. A test then presses the button with Use() and steps
 * frames, since much of the result shows up in a later frame. AbilityContentTest works on the
 * game's own templates instead, in a level emptied of enemies.
 */
#include <cmath>
#include <string>
#include <vector>

#include "abilities/Aura.h"
#include "abilities/DroneScript.h"
#include "abilities/Motherboard.h"
#include "abilities/Narwal.h"
#include "abilities/Pack.h"
#include "abilities/Regetor.h"
#include "abilities/UseActivation.h"
#include "combat/AuraDamage.h"
#include "combat/HPEnemy.h"
#include "combat/HPShip.h"
#include "enemies/TowerFire.h"
#include "engine/ui/Image.h"
#include "integration/Integration.h"

using game::UseActivation;

namespace {

// The ability of each ship code on a bare hull, with small stand-ins for the templates it spawns.
std::string ShipJson(int code) {
    std::string ability;
    // Goes in after the bracket that closes "components", so it brings its own leading comma;
    // ships without a child object leave it empty and the JSON stays well formed.
    std::string children;
    switch (code) {
        case 1:
            ability = R"({"class": "Regetor", "explosion": "@t/Blast", "fastExplosion": "@t/FastBlast"})";
            break;
        case 2:
            ability = R"({"class": "Aura", "minAura": "@t/SmallAura", "maxAura": "@t/BigAura"})";
            break;
        case 3:
            // The "@t/..." names are those of the templates added in SetUp(), so a name changed
            // here must change there too.
            ability = R"({"class": "Narwal", "cmnRocket": "@t/Rocket", "laserRocket": "@t/LaserRocket",
                          "_turret": "#Turret"})";
            // Neither firerate 9 nor series 1 is a value the tests expect, so they pass only if
            // Narwal writes its own setup into the turret.
            children = R"(, "children": [{"name": "Turret", "components": [{"class": "TowerFire", "type": 1,
                "targetTag": "Enemy", "firerate": 9, "series": 1, "barrels": ["#Turret"]}]}])";
            break;
        case 4:
            // Two fields share each template, so the tests count the shotgun and solider drones
            // together as "Drone" and the shield and rocket drones together as "Follower".
            ability = R"({"class": "Motherboard", "shotgunDrone": "@t/Drone", "soliderDrone": "@t/Drone",
                          "shieldDrone": "@t/Follower", "rocketDrone": "@t/Follower", "_defenceDrone": "#Defence"})";
            children = R"(, "children": [{"name": "Defence", "components": [{"class": "TowerFire", "type": 1,
                "targetTag": "Enemy", "firerate": 4, "barrels": ["#Defence"]}]}])";
            break;
        case 5:
            ability = R"({"class": "Pack", "pirahna": "@t/Piranha", "superpirahna": "@t/SuperPiranha"})";
            break;
        default:
            break;
    }
    // Four equal hpUpgrades give a full hull of 100 at each level the tests use, and the blast
    // cost and mending checks count from that 100.
    return R"({"name": "Ship", "tag": "Player", "layer": "Player", "collider": {"circle": 0.4},
        "components": [{"class": "HPShip", "hpUpgrades": [100, 100, 100, 100]}, {"class": "Player"}, )" +
           ability + "]" + children + "}";
}

}  // namespace

class AbilitiesTest : public Integration {
protected:
    void SetUp() override {
        Integration::SetUp();
        // Templates are held by the world, so they can be added only once the base class has set
        // one up.
        AddTemplate("t/Blast", R"({"name": "Blast"})");
        AddTemplate("t/FastBlast", R"({"name": "FastBlast"})");
        // The damages 2 here and 4 below are what level 0 shows; AuraDamageAndBurningByLevel
        // measures the growth of later levels from them.
        AddTemplate("t/SmallAura", R"({"name": "SmallAura", "components": [{"class": "AuraDamage",
            "isPlayer": true, "damage": 2}]})");
        AddTemplate("t/BigAura", R"({"name": "BigAura", "components": [{"class": "AuraDamage",
            "isPlayer": true, "damage": 4}]})");
        AddTemplate("t/Rocket", R"({"name": "Rocket"})");
        AddTemplate("t/LaserRocket", R"({"name": "LaserRocket"})");
        AddTemplate("t/Drone", R"({"name": "Drone"})");
        AddTemplate("t/Follower", R"({"name": "Follower", "components": [{"class": "DroneScript",
            "minLength": 0.5, "speed": 5}]})");
        AddTemplate("t/Piranha", R"({"name": "Piranha"})");
        AddTemplate("t/SuperPiranha", R"({"name": "SuperPiranha"})");
    }

    // A ship of `code` at upgrade `level` with its ability button; one frame played.
    hd::GameObject* Ready(int code, int level) {
        // Code and upgrade are saved before the spawn, so they are in place when the components
        // start and set themselves up by level.
        store->SetInt("CodeShip", code);
        store->SetInt("ShipUpgrade", level);
        ship = SpawnJson(ShipJson(code), {0, -3, 0});
        button = SpawnJson(R"({"name": "Activate", "components": [{"class": "UseActivation"}]})")
                     ->GetComponent<UseActivation>();
        // This frame runs the start steps: afterwards the lasting aura, the turret setup and the
        // first piranhas are there to be checked.
        StepFrames(1);
        return ship;
    }

    // Names of the objects spawned at the top level (not under the ship), in order.
    int Count(const std::string& name) const { return CountNamed(name + "(Clone)"); }

    hd::GameObject* ship = nullptr;
    UseActivation* button = nullptr;
};

TEST(UseActivationTable, ReloadByShipAndUpgrade) {
    struct Case {
        int code, upgrade;
        float reload;
    };
    // The upgrades sit on both sides of the steps at 3 and 6: ship 1 goes from 6 s at upgrade 2 to
    // 4 s at 3, and from 4 s at 5 to 2 s at 6. Codes 0 and 6, outside the five ships, give 0.
    const std::vector<Case> cases = {
        {1, 0, 6},  {1, 2, 6},  {1, 3, 4},  {1, 5, 4},   {1, 6, 2},  {1, 14, 2}, {2, 0, 22},
        {2, 3, 20}, {2, 6, 18}, {3, 0, 15}, {3, 4, 13},  {3, 9, 11}, {4, 2, 26}, {4, 5, 24},
        {4, 6, 22}, {5, 0, 14}, {5, 3, 12}, {5, 14, 10}, {0, 0, 0},  {6, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code) + " upgrade " + std::to_string(c.upgrade));
        EXPECT_EQ(UseActivation::ReloadFor(c.code, c.upgrade), c.reload);
    }
}

TEST_F(AbilitiesTest, ReadyAtStartThenBlockedForTheReloadAndAPressWhileReloadingChangesNothing) {
    Ready(2, 3);  // 20 s
    EXPECT_TRUE(button->Ready());
    button->Use();
    StepFrames(1);
    ASSERT_EQ(ship->transform.ChildCount(), 2);  // the lasting aura and the big one
    EXPECT_FALSE(button->Ready());

    StepFrames(600);  // 10 s: a press now does nothing and does not restart the reload
    button->Use();
    StepFrames(1);
    // A press that got through would have added another big aura, making three children.
    EXPECT_EQ(ship->transform.ChildCount(), 2);
    StepFrames(595);  // just short of 20 s after the press
    // 1 + 600 + 1 + 595 = 1197 frames have passed since the first press, three short of the 1200
    // in 20 s; the next ten cross that mark. Had the second press restarted the reload, the button
    // would still be blocked then.
    EXPECT_FALSE(button->Ready());
    StepFrames(10);
    EXPECT_TRUE(button->Ready());
}

TEST_F(AbilitiesTest, ReloadRingFillsAndTakesTheReadyColour) {
    store->SetFloat("CSR", 51);
    store->SetFloat("CSG", 102);
    store->SetFloat("CSB", 204);
    hd::GameObject* ring = SpawnJson(R"({"name": "Ring", "image": {"fillMethod": "radial"}})");
    Ready(5, 0);  // 14 s
    // The button exists only after Ready(), so the ring is attached here and needs one more frame
    // to be painted.
    button->fillImage = ring->GetComponent<hd::Image>();
    StepFrames(1);
    EXPECT_GE(button->fillImage->fillAmount, 1);
    EXPECT_FLOAT_EQ(button->fillImage->color.a, 1);
    button->Use();
    StepFrames(7 * 60);
    // 7 of the 14 seconds are over, so the ring is half full; the tolerance takes up the odd
    // frame.
    EXPECT_NEAR(button->fillImage->fillAmount, 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(button->fillImage->color.a, 0.25f);
    // Saved colour channels run from 0 to 255 and the image's from 0 to 1: 204 / 255 = 0.8. The
    // colour is already in place while reloading, and it is the alpha that tells 0.25 from the
    // ready 1.
    EXPECT_FLOAT_EQ(button->fillImage->color.b, 0.8f);
}

TEST_F(AbilitiesTest, AShipWithoutItsAbilityLogsAndStillReloads) {
    // Ready() would give the hull the ability that belongs to the saved code, so the mismatch is
    // built by hand. The press looks for the ability of ship 3, does not find it, and the reload
    // runs all the same.
    store->SetInt("CodeShip", 3);
    ship = SpawnJson(ShipJson(1));  // a Regetor on a ship saved as code 3
    button = SpawnJson(R"({"name": "Activate", "components": [{"class": "UseActivation"}]})")
                 ->GetComponent<UseActivation>();
    StepFrames(1);
    button->Use();
    StepFrames(1);
    EXPECT_TRUE(Logged("ErrorShipActivate"));
    EXPECT_FALSE(button->Ready());
}

// ---- growth by the ship upgrade, press by press ----

TEST_F(AbilitiesTest, RegetorBlastCostAndRegenerationByLevel) {
    struct Case {
        int level;
        const char* blast;
        int cost;
        float regen;
    };
    // Level 2 has the shorter mending period, 1.1 s instead of 1.5 s; level 8 has the fast blast,
    // which costs 12 points instead of 15. Level 14 shows that nothing grows further.
    for (const Case& c : {Case{0, "Blast", 15, 1.5f}, Case{2, "Blast", 15, 1.1f},
                          Case{8, "FastBlast", 12, 1.1f}, Case{14, "FastBlast", 12, 1.1f}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        // Each case begins with a new setup, so the ship and blast of the case before are not
        // counted.
        SetUp();
        Ready(1, c.level);
        auto* hp = ship->GetComponent<game::HPShip>();
        button->Use();
        // Read before any frame runs: the cost is taken within Use(), and the mending, due at once
        // after a spell at full armour, could give a point back in the next frame.
        EXPECT_EQ(hp->hitPoints, 100 - c.cost);
        StepFrames(1);
        ASSERT_EQ(ship->transform.ChildCount(), 1);
        EXPECT_EQ(ship->transform.Child(0)->Name(), std::string(c.blast) + "(Clone)");
        EXPECT_FLOAT_EQ(ship->GetComponent<game::Regetor>()->reloadRegeneration, c.regen);
    }
}

TEST_F(AbilitiesTest, RegenerationMendsOnePointPerPeriodAndNeverAboveTheStart) {
    Ready(1, 0);
    auto* hp = ship->GetComponent<game::HPShip>();
    hp->hitPoints = 97;
    StepFrames(1);  // the countdown ran below 0 at full armour: the first point comes at once
    EXPECT_EQ(hp->hitPoints, 98);
    StepFrames(88);  // 1.47 s
    EXPECT_EQ(hp->hitPoints, 98);
    // 88 + 3 = 91 frames, just past the 90 that make up the 1.5 s period at level 0.
    StepFrames(3);
    EXPECT_EQ(hp->hitPoints, 99);
    // Ten seconds are enough for six more points, which would make 105 if the mending did not stop
    // at the starting 100.
    StepFrames(600);
    EXPECT_EQ(hp->hitPoints, 100);
}

TEST_F(AbilitiesTest, RegenerationNeverRevivesADeadShipWhateverTheOrder) {
    // The mending may run before or after the hull's own check in a frame.
    const std::string hull = R"({"class": "HPShip", "hpUpgrades": [100, 100, 100, 100]})";
    const std::string regen = R"({"class": "Regetor"})";
    // Swapping the two components in the template covers both orders in which they can run within
    // a frame.
    for (bool regenFirst : {true, false}) {
        SCOPED_TRACE(regenFirst ? "mending first" : "hull first");
        Fresh();
        store->SetInt("CodeShip", 1);
        hd::GameObject* s = SpawnJson(R"({"name": "Ship", "tag": "Player", "components": [)" +
                                      (regenFirst ? regen + ", " + hull : hull + ", " + regen) + "]}");
        StepFrames(1);
        auto* hp = s->GetComponent<game::HPShip>();
        hp->TakeDamage(99);  // 1 point left; the mending is due at once
        hp->TakeDamage(5);
        // Two seconds are longer than the 1.5 s period, so the mending comes due again after the
        // death and would lift hitPoints off 0 if it did not heed it.
        StepFrames(120);
        EXPECT_TRUE(hp->died);
        EXPECT_EQ(hp->hitPoints, 0);
    }
}

TEST_F(AbilitiesTest, TheBlastAtTenPointsKillsTheShip) {
    Ready(1, 0);
    auto* hp = ship->GetComponent<game::HPShip>();
    // Less than the 15 points a level 0 blast costs: the press is not refused for want of armour,
    // it spends what is left.
    hp->hitPoints = 10;
    button->Use();
    StepFrames(2);
    EXPECT_TRUE(hp->died);
}

TEST_F(AbilitiesTest, AuraDamageAndBurningByLevel) {
    struct Case {
        int level;
        float small, big, fire;
    };
    // Level 2 takes the lasting aura from 2 to 4, while the big one waits for level 8 to go from 4
    // to 6 and start burning at 3. Level 7 pins the last step before that.
    for (const Case& c :
         {Case{0, 2, 4, 0}, Case{2, 4, 4, 0}, Case{7, 4, 4, 0}, Case{8, 4, 6, 3}, Case{14, 4, 6, 3}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        SetUp();
        Ready(2, c.level);
        button->Use();
        StepFrames(1);
        ASSERT_EQ(ship->transform.ChildCount(), 2);
        // Children stand in the order they were spawned: the lasting aura came at the start, the
        // big one with the press.
        auto* small = ship->transform.Child(0)->GetComponent<game::AuraDamage>();
        auto* big = ship->transform.Child(1)->GetComponent<game::AuraDamage>();
        EXPECT_FLOAT_EQ(small->damage, c.small);  // "DamageUpgrade" 0 adds nothing
        EXPECT_FLOAT_EQ(big->damage, c.big);
        EXPECT_FLOAT_EQ(big->fire, c.fire);
    }
}

TEST_F(AbilitiesTest, NarwalTurretSetupBurstAndReturnByLevel) {
    struct Case {
        int level;
        float firerate;
        int series, burst;
    };
    for (const Case& c :
         {Case{0, 1, 3, 7}, Case{2, 0.5f, 4, 7}, Case{8, 0.5f, 4, 11}, Case{14, 0.5f, 4, 11}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        SetUp();
        Ready(3, c.level);
        auto* t = ship->transform.Child(0)->GetComponent<game::TowerFire>();
        EXPECT_FLOAT_EQ(t->firerate, c.firerate);
        EXPECT_EQ(t->series, c.series);
        EXPECT_EQ(t->bullet->Name(), "Rocket");
        button->Use();
        StepFrames(1);
        EXPECT_FLOAT_EQ(t->firerate, 0.1f);
        EXPECT_EQ(t->series, c.burst);
        EXPECT_EQ(t->bullet->Name(), "LaserRocket");
        EXPECT_FLOAT_EQ(t->spread, 0.1f);
        // With the frame before, 152 frames have passed, just over the 150 in 2.5 s, so the burst
        // settings must have been replaced by the turret's own again, bullet and spread included.
        StepFrames(151);  // 2.5 s after the press
        EXPECT_FLOAT_EQ(t->firerate, c.firerate);
        EXPECT_EQ(t->series, c.series);
        EXPECT_EQ(t->bullet->Name(), "Rocket");
        EXPECT_FLOAT_EQ(t->spread, 0);
    }
}

// The shots as they leave the turret, grouped into bursts by the pause between series.
TEST_F(AbilitiesTest, NarwalFastBurstThenTheTurretsOwnBurstLength) {
    struct Case {
        int level, fast, normal;
    };
    for (const Case& c : {Case{0, 7, 3}, Case{8, 11, 4}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        SetUp();
        Ready(3, c.level);
        // The pause of 150 frames has to be clearly longer than the 90 quiet frames that split
        // bursts below, while the gaps between shots within a burst stay shorter than 90.
        ship->transform.Child(0)->GetComponent<game::TowerFire>()->timeBetweenSeries = 2.5f;
        Enemy({0, 5, 0});
        button->Use();
        std::vector<std::pair<std::string, int>> bursts;
        int rockets = 0, lasers = 0, quiet = 0;
        for (int frame = 0; frame < 60 * 16; ++frame) {
            StepFrames(1);
            // The rocket templates have no components that could remove them, so the totals only
            // grow and their rise since the last frame is the number of shots just fired.
            const int r = Count("Rocket"), l = Count("LaserRocket");
            if (r == rockets && l == lasers) {
                ++quiet;
                continue;
            }
            const std::string kind = l > lasers ? "laser" : "rocket";
            // A new burst starts with the first shot, after a long silence or when the kind of
            // rocket changes; the last rule parts the lasers from the turret's own rockets even
            // without a pause.
            if (bursts.empty() || quiet > 90 || bursts.back().first != kind) bursts.push_back({kind, 0});
            bursts.back().second += (r - rockets) + (l - lasers);
            rockets = r, lasers = l, quiet = 0;
        }
        // Guards the three lookups below. Later bursts are not compared, as the end of the 16 s
        // may cut one short.
        ASSERT_GE(bursts.size(), 3u);
        EXPECT_EQ(bursts[0], (std::pair<std::string, int>{"laser", c.fast}));
        EXPECT_EQ(bursts[1], (std::pair<std::string, int>{"rocket", c.normal}));
        EXPECT_EQ(bursts[2], (std::pair<std::string, int>{"rocket", c.normal}));
    }
}

TEST_F(AbilitiesTest, MotherboardDronesAndDefenceByLevel) {
    struct Case {
        int level, drones, followers;
        float defence;
    };
    // Level 2 brings the defence turret from the template's 4 to 3.25, and level 8 adds the second
    // follower; the two plain drones come at each level tested.
    for (const Case& c : {Case{0, 2, 1, 4}, Case{2, 2, 1, 3.25f}, Case{7, 2, 1, 3.25f}, Case{8, 2, 2, 3.25f},
                          Case{14, 2, 2, 3.25f}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        SetUp();
        Ready(4, c.level);
        EXPECT_FLOAT_EQ(ship->transform.Child(0)->GetComponent<game::TowerFire>()->firerate, c.defence);
        button->Use();
        StepFrames(1);
        EXPECT_EQ(Count("Drone"), c.drones);
        EXPECT_EQ(Count("Follower"), c.followers);
        for (auto& o : world->Objects())
            if (auto* d = o->GetComponent<game::DroneScript>(); d && o->InScene()) {
                EXPECT_EQ(d->target.Get(), ship);
            }
    }
}

TEST_F(AbilitiesTest, PackPiranhasAtStartAndOnUseByLevel) {
    struct Case {
        int level, start, pack;
    };
    // Level 2 adds a third piranha at the start, and level 8 raises the pack of a press from two
    // to four.
    for (const Case& c : {Case{0, 2, 2}, Case{1, 2, 2}, Case{2, 3, 2}, Case{8, 3, 4}, Case{14, 3, 4}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        SetUp();
        Ready(5, c.level);
        EXPECT_EQ(Count("Piranha"), c.start);
        button->Use();
        StepFrames(1);
        EXPECT_EQ(Count("SuperPiranha"), c.pack);
        // 45 degrees either side of ahead, then behind at the top level.
        int behind = 0;
        for (auto& o : world->Objects())
            if (o->InScene() && o->Name() == "SuperPiranha(Clone)") {
                hd::Vec3 up = o->transform.Up();
                // Any of the four diagonals has |x| = sqrt(0.5), about 0.707, so this covers left
                // and right, ahead and behind; the sign of y then tells the last two apart.
                EXPECT_NEAR(std::fabs(up.x), std::sqrt(0.5f), 1e-4f);
                if (up.y < 0) ++behind;
            }
        EXPECT_EQ(behind, c.pack - 2);
    }
}

// ---- the drones and piranhas of the shipped content ----

TEST_F(AbilitiesTest, AFollowingDroneTrailsTheShipAndStopsWithinItsReach) {
    hd::GameObject* target = SpawnJson(R"({"name": "Ship"})", {0, 0, 0});
    hd::GameObject* d = SpawnJson(R"({"name": "D", "components": [{"class": "DroneScript", "minLength": 1,
        "speed": 6, "offset": [-1.3, 0.6, 0]}]})",
                                  {0, 0.5f, 0}, 0, target);
    auto* drone = d->GetComponent<game::DroneScript>();
    drone->target = target;
    StepFrames(1);
    EXPECT_EQ(d->transform.Parent(), nullptr);  // detached at its start
    const hd::Vec3 rest = d->transform.Position();
    // The drone is 0.5 from the ship, inside minLength 1, and stays although its offset spot at
    // {-1.3, 0.6} is about 1.3 away: the reach is measured to the ship, not to that spot.
    StepFrames(30);
    EXPECT_EQ(d->transform.Position(), rest);  // within reach: it stays

    target->transform.SetPosition({4, -2, 0});
    StepFrames(90);
    // The offset spot, {2.7, -1.4} here, lies about 1.43 from the ship and so outside minLength;
    // the drone therefore goes all the way to it instead of halting at the edge of its reach.
    EXPECT_NEAR(d->transform.Position().x, 4 - 1.3f, 0.05f);
    EXPECT_NEAR(d->transform.Position().y, -2 + 0.6f, 0.05f);
}

class AbilityContentTest : public Integration {
protected:
    void SetUp() override {
        Integration::SetUp();
        PlayLevel();
        // Nothing but what a test puts there: no director, no enemies already on their way.
        game::SceneManager::instance->SetEnabled(false);
        for (auto& o : world->Objects())
            if (o->InScene() && o->CompareTag("Enemy")) world->Destroy(o.get());
        // Lets the destroyed enemies leave the world before a test places its own.
        StepFrames(1);
    }
    hd::GameObject* Spawn(const std::string& tpl, hd::Vec3 at, float rot = 0) {
        return world->Spawn(world->Templates().Get(tpl), at, rot);
    }
    // Counts the player bullets in the scene at this moment, not those fired so far: bullets that
    // hit or left are gone, so a rise understates the shots.
    int Shots() const {
        int n = 0;
        for (auto& o : world->Objects())
            if (o->InScene() && !o->IsMarked() && o->CompareTag("PlayerBullet")) ++n;
        return n;
    }
};

TEST_F(AbilityContentTest, SummonedDronesFireAtAnEnemyAndTheGuardFollowsTheShip) {
    hd::GameObject* ship = world->FindWithTag("Player");
    ASSERT_NE(ship, nullptr);
    // Enough hit points to outlast the whole volley, so the drones have a target for all 120
    // frames.
    Enemy({0, 6, 0}, "Enemy", R"("hitPoints": 100000)");
    const int before = Shots();
    hd::GameObject* guard = Spawn("abilities/ShieldDrone", ship->transform.Position());
    // The guard is spawned straight from its template, not by Motherboard, so the test has to name
    // the ship it follows.
    guard->GetComponent<game::DroneScript>()->target = ship;
    Spawn("abilities/SoliderDrone", ship->transform.Position());
    Spawn("abilities/ShotgunDrone", ship->transform.Position());
    StepFrames(120);
    EXPECT_GT(Shots(), before + 5);

    // The ship follows the finger's target point; the guard, once left behind, follows the ship.
    hd::GameObject* target = world->Find("target");
    target->transform.SetPosition(target->transform.Position() + hd::Vec3{3, 1, 0});
    StepFrames(180);
    // Read after the frames, because the ship itself has been moving towards the target point; the
    // guard is expected 1.3 to its left and 0.6 above.
    const hd::Vec3 s = ship->transform.Position();
    EXPECT_NEAR(guard->transform.Position().x, s.x - 1.3f, 0.2f);
    EXPECT_NEAR(guard->transform.Position().y, s.y + 0.6f, 0.2f);
}

TEST_F(AbilityContentTest, APiranhaSentAwaySeeksTheEnemyOutAndBitesIt) {
    game::HPEnemy* foe = Enemy({5, 4, 0}, "Enemy", R"("hitPoints": 100000)");
    const float full = foe->hitPoints;
    // Launched 45 degrees to the left, away from the enemy.
    hd::GameObject* p = Spawn("abilities/Piranha", {0, -4, 0});
    // The enemy lies up and to the right of the start, so flying on straight would miss it; losing
    // any hit points within 4 s means the piranha turned round and reached it.
    p->transform.SetUp({-1, 1, 0});
    StepFrames(240);
    EXPECT_LT(foe->hitPoints, full);
}

TEST_F(AbilityContentTest, TheFollowingDronesAddTheFixedPatternGunsWhileTheScreenIsHeld) {
    hd::GameObject* ship = world->FindWithTag("Player");
    ASSERT_NE(ship, nullptr);
    for (const char* tpl : {"abilities/ShieldDrone", "abilities/RocketDrone"})
        world->Spawn(world->Templates().Get(tpl), ship->transform.Position(), 0)
            ->GetComponent<game::DroneScript>()
            ->target = ship;
    // Held for exactly the 60 frames played next, so the screen stays pressed the whole time the
    // guns are counted.
    input.Hold({270, 700}, 60);
    StepFrames(60);
    EXPECT_GT(CountNamed("ClarityShard(Clone)"), 3);
    EXPECT_GT(CountNamed("InfinityShot(Clone)"), 3);
}
