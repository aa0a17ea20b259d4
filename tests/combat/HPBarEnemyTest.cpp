/*
 * Checks the hit point bar that hangs on an enemy as a child object. On its first frame the bar
 * detaches, hides itself and notes the enemy's full hit points; after that it follows the enemy,
 * shows once damage is taken and goes when the enemy goes. The tests look it up by name in the
 * world, since it is no longer a child after that frame.
 */
#include <string>

#include "EnemyFixture.h"
#include "combat/HPBarEnemy.h"
#include "engine/render/SpriteRenderer.h"

using game::HPBarEnemy;
using game::HPEnemy;
using hd::Vec3;

namespace {

class HPBarEnemyTest : public EnemyFixture {
protected:
    // An enemy of 20 hit points, turned, carrying its bar as a child.
    HPEnemy* EnemyWithBar() {
        // The rotations and the offset's x and z are values that the bar has to replace or drop at
        // its start.
        return Enemy(R"("hitPoints": 20)", {1, 2}, R"(, "rotation": 30)",
                     R"({"name": "Bar", "position": [0, 1], "rotation": 15, "scale": [0.8, 1, 1],
                         "sprite": {"color": [0.2, 0.9, 0.3, 0.6]},
                         "components": [{"class": "HPBarEnemy", "offset": [3, 1.2, 5]}]})");
    }
    HPBarEnemy* BarOf() {
        hd::GameObject* go = world->Find("Bar");
        return go ? go->GetComponent<HPBarEnemy>() : nullptr;
    }
};

TEST_F(HPBarEnemyTest, StartsDetachedAndInvisibleWithTheScaledHitPoints) {
    Director(1.5f);
    HPEnemy* e = EnemyWithBar();
    StepFrames(1);
    HPBarEnemy* bar = BarOf();
    ASSERT_NE(bar, nullptr);
    // The enemy's start step ran first: the bar saw 20 x 1.5.
    EXPECT_EQ(bar->maxHP, 30);
    EXPECT_EQ(bar->enemy, &e->Owner());
    EXPECT_EQ(bar->Tf().Parent(), nullptr);
    EXPECT_EQ(bar->Tf().LocalRotation(), 0);
    // x becomes minus half the bar's scale, -0.8 / 2 = -0.4, y is kept and z is cleared. Added to
    // the enemy at (1, 2), this puts the bar at (0.6, 3.2).
    EXPECT_EQ(bar->offset, (Vec3{-0.4f, 1.2f, 0}));
    EXPECT_EQ(bar->startColor, (hd::Rgba{0.2f, 0.9f, 0.3f, 0.6f}));
    EXPECT_EQ(bar->bar->color, (hd::Rgba{0.2f, 0.9f, 0.3f, 0}));
    EXPECT_EQ(bar->bar->size, (hd::Vec2{1, 1}));
    EXPECT_EQ(bar->Position(), (Vec3{0.6f, 3.2f, 0}));
}

TEST_F(HPBarEnemyTest, ShowsOnceHurtShrinksAndFollows) {
    HPEnemy* e = EnemyWithBar();
    StepFrames(1);
    HPBarEnemy* bar = BarOf();
    ASSERT_NE(bar, nullptr);
    e->Tf().SetPosition({-2, 0});
    StepFrames(1);
    EXPECT_EQ(bar->bar->color.a, 0);
    EXPECT_EQ(bar->Position(), (Vec3{-2.4f, 1.2f, 0}));
    EXPECT_EQ(bar->Tf().Rotation(), 0);

    e->TakeDamage(5);
    StepFrames(1);
    EXPECT_EQ(bar->bar->color, (hd::Rgba{0.2f, 0.9f, 0.3f, 1}));
    // The width is the share of hit points left: 15 / 20 = 0.75 here, and 5 / 20 = 0.25 after the
    // second hit.
    EXPECT_EQ(bar->bar->size, (hd::Vec2{0.75f, 1}));
    e->TakeDamage(10);
    StepFrames(1);
    EXPECT_EQ(bar->bar->size, (hd::Vec2{0.25f, 1}));
}

TEST_F(HPBarEnemyTest, RemovedWithItsEnemy) {
    HPEnemy* e = EnemyWithBar();
    StepFrames(1);
    hd::Ref<HPBarEnemy> bar = BarOf();
    ASSERT_TRUE(bar);
    e->TakeDamage(100);  // dies in its next frame tick
    StepFrames(2);
    EXPECT_FALSE(bar);
}

}  // namespace
