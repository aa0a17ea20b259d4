/*
 * Checks what an enemy's death leaves behind: the reward, the director's count and the explosion
 * or other effect. Real enemies are spawned into the loaded level and killed by shots, by the dead
 * zone or by direct damage. The second test then leaves the level and requires that neither a kill
 * in that same frame nor the teardown of the scene spawns anything.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Integration.h"
#include "enemies/AnimationMethods.h"
#include "engine/reflect/Reflect.h"
#include "state/BtnMethods.h"

using game::HPEnemy;
using game::SceneManager;
using game::VarsManager;

namespace {

// Rides on a death effect and counts the copies that were ever made.
class SpawnWitness : public hd::Component {
public:
    // Being static, the count outlives the worlds, so SetUp resets it before each test.
    static inline int made = 0;
    void OnCreate() override { ++made; }
    static void Describe(hd::ClassBuilder<SpawnWitness>&) {}
};

class EnemyDeath : public Integration {
protected:
    void SetUp() override {
        // The class has to be registered before a template that names it is used.
        hd::ClassRegistry::Get().Add<SpawnWitness>("SpawnWitness");
        Integration::SetUp();
        SpawnWitness::made = 0;
    }
    // The Ref turns false once the enemy is destroyed, which the tests use to see that it is gone.
    // A raw pointer could not tell them.
    hd::Ref<HPEnemy> RealEnemy(hd::Vec3 pos) {
        return world->Spawn("enemies/dragon/DragonLow1", pos)->GetComponent<HPEnemy>();
    }
};

TEST_F(EnemyDeath, AKilledEnemyPaysItsRewardLeavesTheCountAndExplodes) {
    struct Case {
        const char* how;
        std::function<void(hd::Ref<HPEnemy>&)> kill;
    };
    const Case cases[] = {
        {"shot down",
         [this](hd::Ref<HPEnemy>& e) {
             // Real blaster shots from just below until it is gone.
             for (int i = 0; i < 120 && e; ++i) {
                 world->Spawn("projectiles/player/BlasterShot1", e->Position() - hd::Vec3{0, 1, 0});
                 StepFrames(1);
             }
         }},
        {"dead zone",
         [this](hd::Ref<HPEnemy>& e) {
             e->Owner().transform.SetPosition({0, -13, 0});
             StepFrames(2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        PlayLevel();
        SceneManager* director = SceneManager::instance.Get();
        VarsManager* vars = VarsManager::instance.Get();
        ASSERT_TRUE(vars);
        // Taken before the spawn. The living enemy raises the count by its priceForManager, and
        // its death must bring the count back to exactly this value.
        const int countBefore = director->sceneCountEnemies;
        hd::Ref<HPEnemy> foe = RealEnemy({0, 5, 0});
        StepFrames(1);
        EXPECT_EQ(director->sceneCountEnemies, countBefore + foe->priceForManager);
        const int reward = foe->moneyReward;
        EXPECT_EQ(reward, 3) << "level one pays the template's reward";
        EXPECT_EQ(vars->currentMoney, 0);
        EXPECT_EQ(CountNamed("Explosion(Clone)"), 0);

        c.kill(foe);
        ASSERT_FALSE(foe);
        EXPECT_EQ(vars->currentMoney, reward);
        EXPECT_EQ(director->sceneCountEnemies, countBefore);
        EXPECT_EQ(CountNamed("Explosion(Clone)"), 1);
    }
}

TEST_F(EnemyDeath, NothingSpawnsWhileTheLevelIsLeft) {
    PlayLevel();
    AddTemplate("test/Boom", R"({"name": "Boom", "components": [{"class": "SpawnWitness"}]})");
    hd::GameObject* boom = world->Templates().Get("test/Boom");
    hd::Ref<HPEnemy> foes[3];
    for (int i = 0; i < 3; ++i) {
        foes[i] = RealEnemy({-4.0f + 4 * i, 5, 0});
        // Replaces the enemy's usual effect with the witness, so effects can be counted even after
        // the scene holding them has gone.
        foes[i]->Owner().GetComponent<game::AnimationMethods>()->instObj = boom;
    }
    StepFrames(1);
    foes[0]->TakeDamage(1000);
    StepFrames(1);
    ASSERT_FALSE(foes[0]);
    EXPECT_EQ(SpawnWitness::made, 1) << "a death in play leaves its effect";

    // Leaving for the menu: one enemy dies in the same frame, one is torn down with the scene.
    world->Find("GameRun")->GetComponent<game::BtnMethods>()->LoadLevel(0);
    EXPECT_FALSE(game::GameProcesses::instance->canInstantiate);
    // The kill comes after LoadLevel but before the next frame, when the old scene still exists.
    // Without the canInstantiate check this death would raise `made` to 2.
    foes[1]->TakeDamage(1000);
    StepFrames(1);
    EXPECT_EQ(world->ActiveSceneIndex(), 0);
    EXPECT_FALSE(foes[1]);
    EXPECT_FALSE(foes[2]);
    EXPECT_EQ(SpawnWitness::made, 1);
    EXPECT_EQ(CountNamed("Explosion(Clone)"), 0);
    StepFrames(5);
    EXPECT_EQ(SpawnWitness::made, 1);
}

}  // namespace
