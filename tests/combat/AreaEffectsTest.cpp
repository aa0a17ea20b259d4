/*
 * Exercises three kinds of trigger zone: damaging areas, fields that slow projectiles, and objects
 * that vanish when touched. Each has its own fixture, whose helpers build the zone and its
 * counterpart from JSON so that their colliders overlap. The tests then step physics or whole
 * frames and read the fields of the components on either side. Physics-only steps are used where a
 * timer has to keep its exact value, and frame steps where time has to pass.
 */
#include <string>
#include <vector>

#include "TestWorld.h"
#include "combat/AuraBullet.h"
#include "combat/AuraDamage.h"
#include "combat/HPEnemy.h"
#include "combat/HPShip.h"
#include "ship/Player.h"
#include "weapons/AccelerateBullet.h"

using game::AccelerateBullet;
using game::AuraDamage;
using game::HPShip;
using game::Player;

class AreaEffectsTest : public TestWorld {
protected:
    // The base set-up runs first because the store is used right after it. The setting is then in
    // place before a test spawns anything.
    void SetUp() override {
        TestWorld::SetUp();
        store->SetInt("Meeting", 1);
    }
    // `fields` is pasted behind a comma, so it must hold at least one JSON member and no comma at
    // either end.
    AuraDamage* Area(const std::string& fields, hd::Vec3 pos = {}) {
        hd::GameObject* go = SpawnJson(
            R"({"name": "Area", "collider": {"circle": 2}, "components": [{"class": "AuraDamage", )" +
                fields + "}]}",
            pos);
        return go->GetComponent<AuraDamage>();
    }
    // A ship of 100 points without reduction.
    HPShip* Ship(hd::Vec3 pos = {}) {
        // All four upgrade entries are 100, so the ship starts with 100 hit points whichever entry
        // is picked. Lost and the literal expectations below rely on that number.
        hd::GameObject* go = SpawnJson(R"({"name": "Ship", "tag": "Player", "collider": {"circle": 0.5},
            "components": [{"class": "HPShip", "hpUpgrades": [100, 100, 100, 100]}, {"class": "Player"}]})",
                                       pos);
        return go->GetComponent<HPShip>();
    }
    // Sums the loss over all the ships, so a test can count hits without knowing which ship took
    // them.
    static int Lost(const std::vector<HPShip*>& ships) {
        int lost = 0;
        for (HPShip* s : ships) lost += 100 - s->hitPoints;
        return lost;
    }
};

TEST_F(AreaEffectsTest, PlayerAreaGrowsExponentiallyWithDamageUpgrade) {
    store->SetInt("DamageUpgrade", 2);
    AuraDamage* player = Area(R"("isPlayer": true, "damage": 2)");
    AuraDamage* enemy = Area(R"("isPlayer": false, "damage": 2)");
    StepFrames(1);
    // The multiplier is 1.15 to the power of the upgrade level: 1.15 x 1.15 = 1.3225, and 2 x
    // 1.3225 = 2.645. The enemy area ignores the upgrade and stays at 2.
    EXPECT_NEAR(player->multiplierPP, 1.3225f, 1e-5);
    EXPECT_NEAR(player->damage, 2.645f, 1e-5);
    EXPECT_EQ(enemy->damage, 2);
}

TEST_F(AreaEffectsTest, OneTargetPerTickHoweverManyOverlap) {
    // All three ships lie within the area at once. If a tick hit each of them, the second below
    // would cost 30 points instead of 10.
    std::vector<HPShip*> ships = {Ship({-0.5f, 0}), Ship(), Ship({0.5f, 0})};
    Area(R"("damage": 1, "tick": 0.1)");
    StepFrames(1, 0.05);  // start steps and the first contacts
    // Whatever was lost during the start-up frame is taken as the baseline, so only the measured
    // second counts.
    int before = Lost(ships);
    StepFrames(20, 0.05);  // 1 s: ten ticks of the area
    EXPECT_EQ(Lost(ships) - before, 10);
}

TEST_F(AreaEffectsTest, EnemyAreaRoundsItsDamageUp) {
    HPShip* ship = Ship();
    AuraDamage* area = Area(R"("damage": 0.2, "tick": 10)");
    StepPhysics(2);  // enter, then the first stay
    // 0.2 is rounded up to a whole point, so the ship goes from 100 to 99. The long tick of 10
    // leaves room for just one hit, and the timer still reads its full reload value because
    // physics steps do not run it down.
    EXPECT_EQ(ship->hitPoints, 99);
    EXPECT_EQ(area->timer, 10);
}

TEST_F(AreaEffectsTest, AreasIgnoreTheirOwnSide) {
    HPShip* ship = Ship();
    AuraDamage* area = Area(R"("isPlayer": true, "damage": 5, "fire": 3)");
    StepPhysics(5);
    EXPECT_EQ(ship->hitPoints, 100);
    EXPECT_EQ(ship->onFire, 0);
    EXPECT_EQ(area->timer, 0);  // no tick spent
}

TEST_F(AreaEffectsTest, PlayerAreaTicksOnEnemiesAndMeteorsOnly) {
    AuraDamage* area = Area(R"("isPlayer": true, "damage": 5, "tick": 10)");
    SpawnJson(R"({"name": "Junk", "tag": "Meteore", "collider": {"circle": 0.5}})");  // no hit points
    StepPhysics(3);
    // A meteor without HPEnemy gives the area nothing to damage, so the tick is not spent and
    // stays ready for the next target.
    EXPECT_EQ(area->timer, 0);
    hd::GameObject* rock = SpawnJson(R"({"name": "Rock", "tag": "Meteore", "collider": {"circle": 0.5},
                  "components": [{"class": "HPEnemy", "hitPoints": 50}]})");
    rock->GetComponent<game::HPEnemy>()->SetEnabled(
        false);  // only the area's side of the contact counts here
    StepPhysics(2);
    // The reloaded timer is the sign that the rock, which does have HPEnemy, used up the tick.
    EXPECT_EQ(area->timer, 10);
}

// Each stay sets the burning time back to 0.5 s, so it is still near 0.5 after 2 s inside. Once
// the ship is moved away it only runs down: about 0.2 s is left after 18 frames, and nothing after
// 36.
TEST_F(AreaEffectsTest, BurningAreaKeepsTheShipBurningWhileItOverlaps) {
    HPShip* ship = Ship();
    Area(R"("fire": 0.5, "tick": 100)");
    StepFrames(120);  // 2 s inside
    EXPECT_GT(ship->onFire, 0.4f);
    ship->Owner().transform.SetLocalPosition({10, 0, 0});
    StepFrames(18);  // 0.3 s outside
    EXPECT_GT(ship->onFire, 0);
    StepFrames(18);
    EXPECT_LE(ship->onFire, 0);
}

TEST_F(AreaEffectsTest, EnemyAreaAppliesEveryEffectOnEachStep) {
    HPShip* ship = Ship();
    Player* player = ship->Owner().GetComponent<Player>();
    Area(R"("fire": 1, "corrosive": 2, "dR": 3, "cryoSlowing": 4, "hyperForcing": 0.05, "time": 5,
            "tick": 100)");
    // Burning, corrosion and instability are set again on each step and keep their value, while
    // the damage reduction adds up: 3 x -1.5 = -4.5.
    StepPhysics(3);  // a stay on each of three steps
    EXPECT_EQ(ship->onFire, 1);
    EXPECT_EQ(ship->corrosion, 2);
    EXPECT_EQ(ship->instability, 3);
    EXPECT_FLOAT_EQ(ship->damageReduction, -4.5f);  // stacked once per step
    EXPECT_EQ(player->cryonic, 4);
    // A cryoSlowing of 4 is taken as seconds and lands in cryonic, and the strength becomes 0.7.
    // For the forcing effect, the strength comes from hyperForcing and the duration from time.
    EXPECT_FLOAT_EQ(player->slowing, 0.7f);
    EXPECT_EQ(player->hyperoxide, 5);
    EXPECT_EQ(player->forcing, 0.05f);
    EXPECT_EQ(ship->hitPoints, 100);  // its tick of 0 costs nothing
    ship->TakeDamage(2);
    // The factor is 1 - (-4.5) = 5.5, so 2 points of damage cost 11 and leave 89.
    EXPECT_EQ(ship->hitPoints, 89);  // 5.5 x 2
}

class SlowingFieldTest : public TestWorld {
protected:
    // Start speed 4 and step acceleration 2 are the values that the tests below expect to see
    // reduced and then restored.
    AccelerateBullet* Bullet(const char* tag, hd::Vec3 pos) {
        hd::GameObject* go = SpawnJson(std::string(R"({"name": "Shot", "tag": ")") + tag +
                                           R"(", "collider": {"circle": 0.1}, "components": [{"class":
                                           "AccelerateBullet", "startSpeed": 4, "stepAccelerate": 2,
                                           "immortality": true, "typeOfExplosive": 0}]})",
                                       pos);
        return go->GetComponent<AccelerateBullet>();
    }
    void Field(const std::string& fields) {
        SpawnJson(R"({"name": "Field", "collider": {"circle": 1}, "components": [{"class": "AuraBullet", )" +
                  fields + "}]}");
    }
};

TEST_F(SlowingFieldTest, EnteringSlowsAndLeavingRestores) {
    Field(R"("slowing": 0.5, "isPlayer": true)");
    AccelerateBullet* shot = Bullet("EnemyBullet", {0, 0});
    StepPhysics(1);
    // With a slowing of 0.5 the start speed halves from 4 to 2, while the step acceleration drops
    // much further, to a 51st.
    EXPECT_FLOAT_EQ(shot->startSpeed, 2);
    EXPECT_FLOAT_EQ(shot->stepAccelerate, 2.0f / 51);
    StepPhysics(3);  // staying changes nothing more
    EXPECT_FLOAT_EQ(shot->startSpeed, 2);
    // The move alone changes nothing in the bullet; the field lets go when the next physics step
    // finds the overlap gone.
    shot->Owner().transform.SetLocalPosition({5, 0, 0});
    StepPhysics(1);
    EXPECT_FLOAT_EQ(shot->startSpeed, 4);
    EXPECT_FLOAT_EQ(shot->stepAccelerate, 2);
}

TEST_F(SlowingFieldTest, ActsOnTheOtherSideOrOnBothWithAll) {
    struct Case {
        const char* field;
        const char* tag;
        bool slowed;
    };
    // A field acts on the bullets of the opposite side, and "all" adds those of its own side. The
    // last row shows that "all" still leaves out an object that is not tagged as a bullet, even
    // though it carries AccelerateBullet.
    const Case cases[] = {{R"("isPlayer": true)", "EnemyBullet", true},
                          {R"("isPlayer": true)", "PlayerBullet", false},
                          {R"("isPlayer": false)", "PlayerBullet", true},
                          {R"("isPlayer": false)", "EnemyBullet", false},
                          {R"("isPlayer": true, "all": true)", "PlayerBullet", true},
                          {R"("isPlayer": false, "all": true)", "EnemyBullet", true},
                          {R"("isPlayer": true, "all": true)", "Enemy", false}};
    for (const Case& c : cases) {
        // A new world for each row keeps the field of the previous row from acting on this bullet
        // as well.
        MakeWorld("");
        Field(std::string(R"("slowing": 0.5, )") + c.field);
        AccelerateBullet* shot = Bullet(c.tag, {0.5f, 0});
        StepPhysics(1);
        EXPECT_EQ(shot->startSpeed, c.slowed ? 2 : 4) << c.field << " on " << c.tag;
    }
}

class DestroyOnTouchTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // The template has to exist before a mine is touched, because onDestroyGO refers to it as
        // "@fx/Boom". What it spawns is then found under the name "Boom(Clone)".
        AddTemplate("fx/Boom", R"({"name": "Boom"})");
    }
    hd::GameObject* Mine(const std::string& keyPP, hd::Vec3 pos) {
        return SpawnJson(R"({"name": "Mine", "collider": {"circle": 0.5}, "components": [{"class":
            "DestroyOnTouch", "dangerTag": "Player", "onDestroyGO": "@fx/Boom", "keyPP": ")" +
                             keyPP + R"("}]})",
                         pos);
    }
    // The touching object stays in the world afterwards, so a second touch in the same test needs
    // a place of its own.
    void Touch(const char* tag, hd::Vec3 pos) {
        SpawnJson(std::string(R"({"tag": ")") + tag + R"(", "collider": {"circle": 0.5}})", pos);
        StepPhysics(1);
    }
};

TEST_F(DestroyOnTouchTest, TouchingTheTagRemovesSpawnsAndCounts) {
    // The Ref turns null once the mine is gone, where a plain pointer would dangle.
    hd::Ref<hd::GameObject> mine = Mine("MinesHit", {3, 4});
    Touch("Player", {3, 4.2f});
    EXPECT_EQ(mine, nullptr);
    hd::GameObject* boom = world->Find("Boom(Clone)");
    ASSERT_NE(boom, nullptr);
    // The effect appears where the mine was, at y = 4, and not at the toucher's 4.2.
    EXPECT_EQ(boom->transform.Position(), (hd::Vec3{3, 4, 0}));
    EXPECT_EQ(store->GetInt("MinesHit"), 1);

    // A second mine under the same key takes the stored count from 1 to 2, so the counter is
    // raised and not just set.
    Mine("MinesHit", {-3, 0});
    Touch("Player", {-3, 0});
    EXPECT_EQ(store->GetInt("MinesHit"), 2);
}

TEST_F(DestroyOnTouchTest, EmptyKeyCountsNothing) {
    hd::Ref<hd::GameObject> mine = Mine("", {});
    Touch("Player", {});
    EXPECT_EQ(mine, nullptr);
    EXPECT_NE(world->Find("Boom(Clone)"), nullptr);
    EXPECT_FALSE(store->HasKey(""));
}

TEST_F(DestroyOnTouchTest, OtherTagsPassThrough) {
    hd::Ref<hd::GameObject> mine = Mine("MinesHit", {});
    Touch("Enemy", {});
    // The enemy keeps overlapping for three more steps, which shows that staying has no effect
    // either.
    StepPhysics(3);
    EXPECT_NE(mine, nullptr);
    EXPECT_EQ(world->Find("Boom(Clone)"), nullptr);
    EXPECT_FALSE(store->HasKey("MinesHit"));
}
