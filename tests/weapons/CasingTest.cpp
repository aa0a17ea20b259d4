// Spent shot-gun casings leave along the heading they were thrown with and fade out.
#include <cmath>

#include "TestWorld.h"
#include "engine/render/SpriteRenderer.h"

namespace {

class CasingTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        UseContent();
    }
};

TEST_F(CasingTest, FallsAwayAlongItsThrowAndFades) {
    // One heading leans left and one right, so a drift that favours one side cannot pass both.
    for (hd::Vec3 heading : {hd::Vec3{-0.3f, -1, 0}, hd::Vec3{0.25f, -1, 0}}) {
        hd::GameObject* casing = world->Spawn("projectiles/player/PelletCasing", {});
        ASSERT_NE(casing, nullptr);
        casing->transform.SetUp(heading);
        const hd::Vec3 start = casing->transform.Position();
        const hd::Vec3 dir = casing->transform.Up();
        // The picture may sit on the casing or on a child of it.
        auto* shell = casing->GetComponent<hd::SpriteRenderer>();
        // Used as an if with its own variable: the body runs at most once, and not at all when the
        // casing has the renderer or there is no such child.
        for (hd::GameObject* c = casing->FindChild("Shell"); !shell && c; c = nullptr)
            shell = c->GetComponent<hd::SpriteRenderer>();
        ASSERT_NE(shell, nullptr);
        // Above a full alpha of 1, so the first comparison passes for any normal start.
        float lastAlpha = 2;
        for (int step = 0; step < 4; ++step) {
            StepFrames(9);  // 0.15 s
            const hd::Vec3 moved = casing->transform.Position() - start;
            // Dot product for the way along the heading, cross product for the sideways error;
            // after 0.5 along, across must stay below 0.0101.
            const float along = moved.x * dir.x + moved.y * dir.y;
            const float across = std::abs(moved.x * dir.y - moved.y * dir.x);
            EXPECT_GT(along, 0) << "step " << step;
            EXPECT_LT(across, 0.02f * along + 1e-4f) << "a casing that turns while it flies circles";
            EXPECT_LT(shell->color.a, lastAlpha);
            lastAlpha = shell->color.a;
        }
        StepFrames(20);
        // Looked up by name because the casing pointer may no longer be used: it lived through 36
        // frames and must be gone by frame 56.
        EXPECT_EQ(world->Find("PelletCasing(Clone)"), nullptr) << "gone once its life is over";
    }
}

}  // namespace
