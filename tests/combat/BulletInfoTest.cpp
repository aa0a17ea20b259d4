/*
 * Places a projectile and a target on top of each other, or in its path, steps the physics and
 * checks what BulletInfo did: whether the projectile went, whether its safety flag was set, and
 * how it changed a turret or its own damage. Bullet() and Target() build the objects from JSON, so
 * each test states only the members it cares about. Two small helper components record what can't
 * be read from outside: contacts on the target, and the flag of a projectile that is already
 * destroyed. The classes must be registered before any JSON names them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestWorld.h"
#include "combat/BulletInfo.h"
#include "enemies/TowerFire.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "engine/store/SettingsStore.h"

using game::BulletInfo;

namespace {

// Counts the projectiles that touch its object. Targets carry it instead of their health
// behaviours, so these tests see where a contact is routed and not what the target makes of it.
class ContactCounter : public hd::Component {
public:
    int contacts = 0;
    // Runs on entering only, so a projectile that stays inside adds nothing. Colliders without a
    // BulletInfo are ignored.
    void OnTriggerEnter(hd::Collider& other) override {
        if (other.Owner().GetComponent<BulletInfo>()) ++contacts;
    }
    static void Describe(hd::ClassBuilder<ContactCounter>&) {}
};

// Rides on a projectile and keeps its safety flag as it was when the projectile went.
class SafetyWitness : public hd::Component {
public:
    // Static, because the witness is destroyed together with its projectile and the test reads the
    // value afterwards.
    static inline int lastSafe = -1;  // -1: no projectile went
    void OnDestroy() override { lastSafe = Owner().GetComponent<BulletInfo>()->currentSafety ? 1 : 0; }
    static void Describe(hd::ClassBuilder<SafetyWitness>&) {}
};

class BulletInfoTest : public TestWorld {
protected:
    // The static flag outlives a test, so it goes back to -1 here and no result leaks into the
    // next one.
    void SetUp() override {
        hd::ClassRegistry::Get().Add<ContactCounter>("ContactCounter");
        hd::ClassRegistry::Get().Add<SafetyWitness>("SafetyWitness");
        TestWorld::SetUp();
        SafetyWitness::lastSafe = -1;
    }
    // `fields` are raw JSON members, put after a comma behind the default damage of 10. Without
    // "isPlayer" the projectile stands for an enemy's. The default position is the origin, the
    // same as Target()'s, so the two overlap from the first step.
    BulletInfo* Bullet(const std::string& fields, hd::Vec3 pos = {}) {
        return SpawnJson(R"({"name": "Bullet", "collider": {"circle": 0.1},
            "components": [{"class": "SafetyWitness"}, {"class": "BulletInfo", "damage": 10)" +
                             (fields.empty() ? "" : ", " + fields) + "}]}",
                         pos)
            ->GetComponent<BulletInfo>();
    }
    hd::GameObject* Target(const std::string& tag, hd::Vec3 pos = {}) {
        // An empty tag leaves the member out altogether, which gives the rows with an untagged
        // target.
        std::string tagged = tag.empty() ? "" : R"("tag": ")" + tag + R"(", )";
        return SpawnJson(R"({"name": "Target", )" + tagged +
                             R"("collider": {"circle": 0.5}, "components": [{"class": "ContactCounter"}]})",
                         pos);
    }
};

// Each row is one contact: the projectile's extra members, the target's tag, and then whether the
// projectile is destroyed, is marked safe and logs a change of fire rate. A penetrating projectile
// has the same safety result against a ship as a plain one but survives.
TEST_F(BulletInfoTest, ContactTableBySideAndTag) {
    struct Case {
        const char* fields;
        const char* tag;
        bool destroyed;
        bool safe;
        bool logged;
    };
    const Case cases[] = {
        // player side
        {R"("isPlayer": true)", "Enemy", true, true, false},
        {R"("isPlayer": true)", "Meteore", true, true, false},
        {R"("isPlayer": true, "penetrate": true)", "Enemy", false, true, false},
        {R"("isPlayer": true, "safety": false)", "Enemy", true, false, false},
        {R"("isPlayer": true, "cryoSlowing": 0.5, "time": 4)", "EnemyTower", false, false, true},
        {R"("isPlayer": true)", "EnemyTower", false, false, false},
        {R"("isPlayer": true)", "EnemyShield", true, false, false},
        {R"("isPlayer": true, "penetrate": true)", "EnemyShield", false, false, false},
        {R"("isPlayer": true, "immuneToShield": true)", "EnemyShield", false, false, false},
        {R"("isPlayer": true)", "Player", false, false, false},
        {R"("isPlayer": true)", "Shield", false, false, false},
        {R"("isPlayer": true)", "EnemyBullet", false, false, false},
        {R"("isPlayer": true)", "", false, false, false},
        // enemy side
        {"", "Player", true, true, false},
        {R"("penetrate": true)", "Player", false, true, false},
        {R"("safety": false)", "Player", true, false, false},
        {"", "Shield", true, false, false},
        {R"("penetrate": true)", "Shield", false, false, false},
        {R"("immuneToShield": true)", "Shield", false, false, false},
        {"", "Enemy", false, false, false},
        {"", "Meteore", false, false, false},
        {R"("cryoSlowing": 0.5)", "EnemyTower", false, false, false},
        {"", "EnemyShield", false, false, false},
        {"", "", false, false, false},
    };
    for (const Case& c : cases) {
        // The log check below needs a new world for each row: a "-firerate" line from the cryo row
        // would otherwise also count for the plain projectile after it.
        MakeWorld("");
        SafetyWitness::lastSafe = -1;
        hd::GameObject* target = Target(c.tag);
        // Only a turret gets a TowerFire, with a known rate for the cryo rows to change.
        if (std::string(c.tag) == "EnemyTower") {
            auto* tf = static_cast<game::TowerFire*>(
                world->AddComponent(*target, *hd::ClassRegistry::Get().Find("TowerFire")));
            tf->firerate = 1;
        }
        // A Ref turns null when its object is destroyed, which the checks below rely on. A raw
        // pointer would dangle.
        hd::Ref<BulletInfo> b = Bullet(c.fields);
        StepPhysics(1);
        std::string what = std::string(c.fields) + " on '" + c.tag + "'";
        // The contact count is 1 in all rows, also where the projectile does nothing. This proves
        // that the two did touch and that a "nothing happened" row isn't just a miss.
        EXPECT_EQ(target->GetComponent<ContactCounter>()->contacts, 1) << what;
        EXPECT_EQ(b == nullptr, c.destroyed) << what;
        // A living projectile is asked directly. For a destroyed one the witness's copy is used,
        // where both 0 and -1 read as not safe.
        EXPECT_EQ(b ? b->currentSafety : SafetyWitness::lastSafe == 1, c.safe) << what;
        EXPECT_EQ(Logged("-firerate"), c.logged) << what;
    }
}

TEST_F(BulletInfoTest, SafetyIsMarkedOnTheFirstHitAndStays) {
    // It must penetrate, or the hit would destroy it and leave `b` dangling.
    BulletInfo* b = Bullet(R"("isPlayer": true, "penetrate": true)");
    hd::GameObject* enemy = Target("Enemy");
    StepPhysics(1);
    EXPECT_TRUE(b->currentSafety);
    // Far out of reach, so the later steps run without contact and the flag has to hold by itself.
    enemy->transform.SetPosition({10, 0, 0});
    StepPhysics(3);
    EXPECT_TRUE(b->currentSafety);
}

TEST_F(BulletInfoTest, CryoOnATurretSlowsItsFire) {
    hd::GameObject* tower = SpawnJson(R"({"name": "Tower", "tag": "EnemyTower", "collider": {"circle": 0.5},
        "components": [{"class": "TowerFire", "firerate": 1, "series": -1}]})");
    BulletInfo* b = Bullet(R"("isPlayer": true, "cryoSlowing": 0.5, "time": 4)");
    StepPhysics(1);
    auto* tf = tower->GetComponent<game::TowerFire>();
    // A larger firerate means slower fire. Losing half the rate gives 1 / (1 - 0.5) = 2.
    EXPECT_FLOAT_EQ(tf->firerate, 2);
    EXPECT_TRUE(b->IsActiveAndEnabled()) << "the projectile stays alive";
    // 250 frames at 60 a second are about 4.17 seconds, just past the 4 seconds of `time`.
    StepFrames(250);  // undone after `time` seconds
    EXPECT_FLOAT_EQ(tf->firerate, 1);
}

TEST_F(BulletInfoTest, CryoOnATurretIsAFractionAndSecondsSlowItLikeAShip) {
    // A value of 1 or more is a duration meant for ships: the turret loses 70 % of its rate instead
    // of nothing (1) or a broken rate (3).
    struct Case {
        float cryo, firerate;
    };
    // 0.5 is taken as a fraction: 1 / (1 - 0.5) = 2. For 1 and 3 the loss is a fixed 0.7, so both
    // give 1 / 0.3, about 3.33.
    for (Case c : {Case{0.5f, 2}, Case{1, 1 / 0.3f}, Case{3, 1 / 0.3f}}) {
        MakeWorld("");
        hd::GameObject* tower =
            SpawnJson(R"({"name": "Tower", "tag": "EnemyTower", "collider": {"circle": 0.5},
            "components": [{"class": "TowerFire", "firerate": 1, "series": -1}]})");
        Bullet(R"("isPlayer": true, "time": 4, "cryoSlowing": )" + std::to_string(c.cryo));
        StepPhysics(1);
        EXPECT_FLOAT_EQ(tower->GetComponent<game::TowerFire>()->firerate, c.firerate) << c.cryo;
        EXPECT_TRUE(Logged("-firerate"));
    }
}

TEST_F(BulletInfoTest, PenetratingProjectileTouchesEachOfThreeEnemiesOnce) {
    for (bool penetrate : {true, false}) {
        MakeWorld("");
        std::vector<hd::GameObject*> enemies;
        // The targets stand in a row on the projectile's way up, 2 units apart and with a radius
        // of 0.5, so it leaves one before it enters the next.
        for (float y : {2.0f, 4.0f, 6.0f}) enemies.push_back(Target("Enemy", {0, y, 0}));
        hd::GameObject* go = SpawnJson(std::string(R"({"name": "Bullet", "collider": {"circle": 0.1},
            "components": [{"class": "BulletInfo", "isPlayer": true, "penetrate": )") +
                                       (penetrate ? "true" : "false") +
                                       R"(}, {"class": "bulletScript", "speed": 0.3, "lifetime": 10}]})");
        hd::Ref<hd::GameObject> bullet = go;
        // 40 steps of 0.3 units. The lifetime of 10 is long enough not to end the flight first.
        StepPhysics(40);  // 12 units: through all three
        // Without penetration the first enemy ends the flight, and the two behind it see nothing.
        std::vector<int> want = penetrate ? std::vector<int>{1, 1, 1} : std::vector<int>{1, 0, 0};
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(enemies[i]->GetComponent<ContactCounter>()->contacts, want[i]) << penetrate << " " << i;
        EXPECT_EQ(bullet != nullptr, penetrate);
    }
}

// The expected multiplier grows by 0.05 a level from 0.95, so level 3 gives 0.95 + 0.15 = 1.1 and
// 10 becomes 11.
TEST_F(BulletInfoTest, DamageUpgradeScalesPlayerProjectilesOnce) {
    struct Case {
        int level;
        float multiplier;
        float damage;
    };
    for (const Case& c :
         {Case{0, 0.95f, 9.5f}, Case{1, 1.0f, 10.0f}, Case{3, 1.1f, 11.0f}, Case{5, 1.2f, 12.0f}}) {
        MakeWorld("");
        store->SetInt("DamageUpgrade", c.level);
        BulletInfo* b = Bullet(R"("isPlayer": true)");
        // Several steps, to show that the damage is scaled once. A second scaling at level 3 would
        // give 12.1.
        StepPhysics(3);
        EXPECT_FLOAT_EQ(b->multiplierPP, c.multiplier) << c.level;
        EXPECT_FLOAT_EQ(b->damage, c.damage) << c.level;
    }
}

TEST_F(BulletInfoTest, EnemyProjectilesKeepTheirDamage) {
    // A level that would turn a player's 10 into 11, so an unchanged 10 shows that the upgrade was
    // passed over.
    store->SetInt("DamageUpgrade", 3);
    BulletInfo* b = Bullet("");
    StepPhysics(1);
    EXPECT_FLOAT_EQ(b->damage, 10);
    // The multiplier stays at 0 for an enemy's projectile and must not be applied to the damage.
    EXPECT_FLOAT_EQ(b->multiplierPP, 0);
}

TEST_F(BulletInfoTest, StayingInsideATargetIsNoNewHit) {
    hd::GameObject* shield = Target("EnemyShield");
    // Immunity to shields keeps the projectile alive inside the shield, so the overlap lasts
    // through all five steps.
    Bullet(R"("isPlayer": true, "immuneToShield": true)");
    StepPhysics(5);
    EXPECT_EQ(shield->GetComponent<ContactCounter>()->contacts, 1);
}

}  // namespace
