/*
 * Loads the game's shipped data into a live test world and checks that it holds together. Some
 * tests go wide, spawning every template and running every scene for some frames, so a broken
 * entry shows up under its own name in the trace. Others look at details: the tag list, trail
 * lengths under a graphics preset, and the list sizes and references that the managers of one
 * scene depend on. Each test calls UseContent before it reads templates, scenes or tags, and
 * settings in the store are written before the spawn or scene load meant to see them.
 */
#include <gtest/gtest.h>

#include <functional>

#include "TestWorld.h"
#include "combat/HPEnemy.h"
#include "combat/HPShip.h"
#include "core/Names.h"
#include "enemies/AIMoveStepsDown.h"
#include "engine/data/DataError.h"
#include "engine/render/TrailRenderer.h"
#include "level/EnemyList.h"
#include "level/SceneManager.h"
#include "state/Loader.h"
#include "state/RewardController.h"
#include "state/VarsManager.h"
#include "ui/PanelMethods.h"

using namespace hd;

namespace {

class ContentTest : public TestWorld {};

// Every template of the game's data builds, spawns into a live world and survives a few frames
// of the frame loop without an engine error.
TEST_F(ContentTest, EveryTemplateSpawnsAndRuns) {
    UseContent();
    std::vector<std::string> names = world->Templates().Names();
    // With no names the loop below would check nothing and the test would still pass.
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        GameObject* go = world->Spawn(name, {0, 0, 0});
        ASSERT_NE(go, nullptr);
    }
    // By now a copy of each template stands at the origin, so these frames run them all side by
    // side, not one at a time.
    StepFrames(10);
    // Destroying everything again must not trip over references between them.
    for (auto& o : world->Objects())
        if (!o->transform.Parent()) world->Destroy(o.get());
    StepFrames(2);
}

// The game compares these tags by name, and a world without content is given the same list.
TEST_F(ContentTest, TheProjectListsTheGamesTags) {
    UseContent();
    // Both sides are vectors, so the order of the tags has to match as well as their names.
    EXPECT_EQ(world->GetProject().tags,
              std::vector<std::string>(std::begin(tags::kAll), std::end(tags::kAll)));
}

// The graphics preset reaches every trail of the game's templates: short at 0, long at 2.
TEST_F(ContentTest, EveryTrailFollowsTheGraphicsPreset) {
    for (auto presetAndFactor : {std::pair{0, 0.5f}, std::pair{2, 1.3f}}) {
        const int preset = presetAndFactor.first;
        const float factor = presetAndFactor.second;  // clang 14 cannot capture a structured binding
        UseContent();
        // The preset must be in the store before the copies are spawned. The templates keep their
        // authored time and serve as the baseline: a trail of 2 s should come out as 1 s at preset
        // 0 and 2.6 s at preset 2.
        store->SetInt("GraphicPreset", preset);
        int trails = 0;
        // Walks template and copy in step. It is a std::function so that it can call itself, and
        // it returns nothing because the ASSERT macros inside need a void function. A failed
        // ASSERT leaves only the current call, so the walk goes on with the other branches.
        std::function<void(const GameObject&, const GameObject&)> walk = [&](const GameObject& tpl,
                                                                             const GameObject& copy) {
            if (auto* t = tpl.GetComponent<TrailRenderer>()) {
                ++trails;
                SCOPED_TRACE(copy.Name());
                auto* c = copy.GetComponent<TrailRenderer>();
                ASSERT_TRUE(c);
                EXPECT_FLOAT_EQ(c->time, t->time * factor);
            }
            // Children are paired by index below, which only makes sense while both sides have the
            // same number of them.
            ASSERT_EQ(tpl.transform.ChildCount(), copy.transform.ChildCount());
            for (int i = 0; i < tpl.transform.ChildCount(); ++i)
                walk(*tpl.transform.Child(i), *copy.transform.Child(i));
        };
        for (const std::string& name : world->Templates().Names()) {
            SCOPED_TRACE(name + " at preset " + std::to_string(preset));
            GameObject* tpl = world->Templates().Get(name);
            GameObject* copy = world->Spawn(name, {0, 0, 0});
            ASSERT_TRUE(tpl && copy);
            walk(*tpl, *copy);
        }
        // Guards against a pass in which no template carried a trail and nothing was compared.
        EXPECT_GT(trails, 0);
    }
}

// Scenes are loaded one after another into the same world, so each one also has to cope with
// following the one before it. The body expects nothing itself; it only drives the load and 30
// frames of play.
TEST_F(ContentTest, EverySceneLoadsAndRuns) {
    UseContent();
    for (int i = 0; i < static_cast<int>(world->GetProject().scenes.size()); ++i) {
        SCOPED_TRACE(world->GetProject().scenes[static_cast<size_t>(i)]);
        world->LoadSceneNow(i);
        StepFrames(30);
    }
}

// The catalogue sizes the key generators draw indices from, and the wiring every template of a
// kind needs.
TEST_F(ContentTest, CataloguesHaveTheSizesTheKeysIndex) {
    UseContent();
    store->SetInt("Meeting", 1);
    world->LoadSceneNow(1);
    GameObject* manager = world->Find("EnemyManager");
    ASSERT_NE(manager, nullptr);
    auto* director = manager->GetComponent<game::SceneManager>();
    auto* list = manager->GetComponent<game::EnemyList>();
    ASSERT_TRUE(director && list);
    auto* vars = game::VarsManager::instance.Get();
    ASSERT_NE(vars, nullptr);
    EXPECT_EQ(director->pointers.size(), 5u);
    EXPECT_EQ(director->audioObjs.size(), 2u);
    // Compared with the limit in VarsManager and not with a literal, so adding a boss body means
    // changing both together.
    EXPECT_EQ(static_cast<int>(director->bosses.size()), vars->maxBossBody);
    EXPECT_GE(director->others.size(), 1u);
    EXPECT_EQ(director->addOthers.size(), 2u);
    EXPECT_GE(director->rares.size(), 1u);
    EXPECT_EQ(director->unicue.size(), 2u);
    EXPECT_EQ(list->additiveEnemies.size(), 42u);
    ASSERT_EQ(list->TotalEnemies.size(), static_cast<size_t>(vars->unlockFractions));
    ASSERT_EQ(list->EventEnemies.size(), static_cast<size_t>(vars->unlockEvents));
    // Flattens the tiers of all factions and events into one list, so the checks below treat them
    // alike. It holds pointers into the EnemyList, so the scene has to stay loaded while it is
    // used.
    std::vector<const std::vector<Ref<GameObject>>*> tiers;
    for (auto& faction : list->TotalEnemies)
        for (auto* t : faction) tiers.push_back(t);
    for (auto& faction : list->EventEnemies)
        for (auto* t : faction) tiers.push_back(t);
    ASSERT_EQ(tiers.size(), 24u);
    for (auto* t : tiers) EXPECT_GE(t->size(), 2u);

    // Every queued enemy has weight, its four effect emitters and its mover's slowing emitter.
    for (auto* t : tiers)
        for (auto& ref : *t) {
            SCOPED_TRACE(ref->Name());
            auto* hp = ref->GetComponent<game::HPEnemy>();
            ASSERT_NE(hp, nullptr);
            EXPECT_GE(hp->priceForManager, 1);
            EXPECT_TRUE(hp->firePS && hp->corrosivePS && hp->annigilationPS && hp->multipliingPS);
            // The mover is optional: an enemy without this component passes, but one that has it
            // needs the emitter.
            if (auto* mover = ref->GetComponent<game::AIMoveStepsDown>()) {
                EXPECT_TRUE(mover->slowingPS);
            }
            EXPECT_EQ(ref->Tag(), "Enemy");
        }
    for (auto& boss : director->bosses) {
        auto* hp = boss->GetComponent<game::HPEnemy>();
        ASSERT_NE(hp, nullptr);
        EXPECT_TRUE(hp->bossHP);
        EXPECT_EQ(hp->chanceEnhance, 0);  // a dying boss rolls its drop every frame
    }

    GameObject* run = world->Find("GameRun");
    ASSERT_NE(run, nullptr);
    auto* loader = run->GetComponent<game::Loader>();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->ships.size(), 5u);
    EXPECT_EQ(loader->guns.size(), 9u);
    EXPECT_EQ(loader->devices.size(), 2u);
    for (auto& ship : loader->ships) {
        SCOPED_TRACE(ship->Name());
        auto* hp = ship->GetComponent<game::HPShip>();
        ASSERT_NE(hp, nullptr);
        EXPECT_EQ(hp->hpUpgrades.size(), 4u);
        EXPECT_EQ(ship->Tag(), "Player");
        // Barrels are looked up by exact child name, so renaming one in a ship template fails
        // here.
        for (const char* barrel : {"Barrel0", "Barrel1", "Barrel2"})
            EXPECT_NE(ship->FindChild(barrel), nullptr);
    }
    auto* panels = world->Find("PanelController")->GetComponent<game::PanelMethods>();
    EXPECT_GE(panels->panels.size(), 3u);
    ASSERT_TRUE(game::RewardController::instance);
    EXPECT_EQ(game::RewardController::instance->rewards.size(), 7u);
}

}  // namespace
