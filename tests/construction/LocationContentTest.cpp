/*
 * Checks the shipped location data against the code that uses it. It loads a real scene, compares
 * the catalogue sizes of its LocationConstructor with the counts held by VarsManager, and then
 * compares sprite orders: the highest one in the scenery must stay below the lowest one among the
 * player, enemy, meteor and bullet templates.
 */
#include <algorithm>
#include <climits>
#include <functional>

#include "TestWorld.h"
#include "construction/LocationConstructor.h"
#include "construction/StationMoving.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "state/VarsManager.h"

using game::LocationConstructor;

namespace {

class LocationContentTest : public TestWorld {};

// Visits the object itself and then its whole subtree, so sprites on nested children count too.
// Objects without a sprite are passed over but their children are still visited.
void ForEachSprite(const hd::GameObject& o, const std::function<void(const hd::SpriteRenderer&)>& f) {
    if (auto* s = o.GetComponent<hd::SpriteRenderer>()) f(*s);
    for (hd::GameObject* c : o.transform.Children()) ForEachSprite(*c, f);
}

// The catalogues hold as many entries as the key generator draws from, and every picture of
// the location draws behind everything the player fights.
TEST_F(LocationContentTest, CataloguesMatchTheGeneratorAndDrawBehindThePlay) {
    UseContent();
    // Set before the scene loads, because the location is built during loading and Meeting 0 would
    // take the fixed layout.
    store->SetInt("Meeting", 1);
    world->LoadSceneNow(1);
    hd::GameObject* location = world->Find("Location");
    ASSERT_NE(location, nullptr);
    auto* lc = location->GetComponent<LocationConstructor>();
    auto* vars = game::VarsManager::instance.Get();
    ASSERT_TRUE(lc && vars);
    // The sizes must be equal, not merely sufficient: a generator count above the size yields keys
    // that do not parse, and one below it leaves the last entries undrawn.
    EXPECT_EQ(static_cast<int>(lc->backgrounds.size()), vars->backgrounds);
    EXPECT_EQ(lc->backgroundsMasks.size(), lc->backgrounds.size());
    EXPECT_EQ(static_cast<int>(lc->planets.size()), vars->planets);
    EXPECT_EQ(static_cast<int>(lc->stationCores.size()), vars->maxStationCores);
    EXPECT_EQ(static_cast<int>(lc->stationRights.size()), vars->maxStationRights);
    EXPECT_EQ(static_cast<int>(lc->stationLefts.size()), vars->maxStationLefts);
    EXPECT_EQ(static_cast<int>(lc->stationDowns.size()), vars->maxStationDowns);
    EXPECT_EQ(static_cast<int>(lc->stationUps.size()), vars->maxStationUps);
    ASSERT_TRUE(lc->fomStation && lc->colorMultiplierObj && lc->gradient);
    for (auto& core : lc->stationCores) {
        SCOPED_TRACE(core->Name());
        // Parts are attached by child index, so the first four children have to be the attachments
        // in this order; further children may follow.
        EXPECT_GE(core->transform.Children().size(), 4u) << "attachments right, left, down, up";
        EXPECT_NE(core->GetComponent<game::StationMoving>(), nullptr);
    }
    EXPECT_NE(lc->fomStation->GetComponent<game::StationMoving>(), nullptr);

    int locationTop = INT_MIN;
    // Holds pointers, so the catalogues are walked in place and not copied.
    auto lists = {&lc->backgrounds,   &lc->backgroundsMasks, &lc->planets,      &lc->stationCores,
                  &lc->stationRights, &lc->stationLefts,     &lc->stationDowns, &lc->stationUps};
    for (auto* list : lists)
        for (auto& t : *list)
            ForEachSprite(*t,
                          [&](const hd::SpriteRenderer& s) { locationTop = std::max(locationTop, s.order); });
    ForEachSprite(*lc->fomStation,
                  [&](const hd::SpriteRenderer& s) { locationTop = std::max(locationTop, s.order); });
    // The scene's own location object is included because its overlays are children of it and
    // appear in no catalogue.
    ForEachSprite(*location,
                  [&](const hd::SpriteRenderer& s) { locationTop = std::max(locationTop, s.order); });

    int playBottom = INT_MAX;
    for (const std::string& name : world->Templates().Names()) {
        // Orders are read from the templates themselves; nothing is spawned. The tag is taken from
        // the root alone, but the sprites of its whole tree count.
        hd::GameObject* t = world->Templates().Get(name);
        for (const char* tag : {"Player", "Enemy", "Meteore", "EnemyBullet", "PlayerBullet"})
            if (t && t->Tag() == tag)
                ForEachSprite(
                    *t, [&](const hd::SpriteRenderer& s) { playBottom = std::min(playBottom, s.order); });
    }
    // Strictly less: a shared order would not settle which of the two is drawn in front.
    EXPECT_LT(locationTop, playBottom);
}

}  // namespace
