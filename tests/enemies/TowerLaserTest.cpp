/*
 * Builds a laser that points down from (0, 5), steps it through warm-up, beam and end, and checks
 * where its pieces and its line lie. CreateLaser() puts up the warm-up piece at once and the beam
 * after timeInvokeLaser; EndLaser() takes down a beam that is up. While the beam is up, its end
 * follows the first hit on the masked layer frame by frame. World positions and the line's local
 * points are both checked, as the laser is turned and moved off the origin.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestWorld.h"
#include "core/Orientation.h"
#include "enemies/TowerLaser.h"
#include "engine/data/Project.h"
#include "engine/render/LineRenderer.h"

using game::TowerLaser;

namespace {

void ExpectNear(hd::Vec3 got, hd::Vec3 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
}
// Compares directions rather than angles, so 210 and -150 degrees count as the same heading.
void ExpectHeading(hd::GameObject* obj, float degrees) {
    ExpectNear(obj->transform.Up(), hd::UpFromRotation(degrees), obj->Name().c_str());
}

class TowerLaserTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        hd::Project& p = world->MutableProject();
        p.layers = {"Default", "Laser", "Other"};
        // No layer collides with another in this matrix, so a block that stops the beam does so
        // through the laser's _layerMask alone. Its size must match the three layers.
        p.collides.assign(3, std::vector<bool>(3, false));
        for (const char* n : {"Pre", "Start", "Beam", "End"})
            AddTemplate(std::string("test/") + n, std::string(R"({"name": ")") + n + R"("})");
    }

    // A laser at (0, 5) turned to point down; its muzzle sits half a unit ahead, turned a little.
    TowerLaser* Laser(const std::string& extra = "") {
        // 'extra' follows the last field directly, so text passed in has to begin with a comma.
        // The line needs its two points from the start, as the tests read both by index.
        hd::GameObject* go = SpawnJson(R"({"name": "Turret", "line": {"points": [[0, 0], [0, 0]]},
            "components": [{"class": "TowerLaser", "_Lrenderer": "#", "preLaser": "@test/Pre",
              "startLaser": "@test/Start", "laseObj": "@test/Beam", "endLaser": "@test/End",
              "_layerMask": "Laser", "timeInvokeLaser": 0.5, "barrelPoint": "#Muzzle")" +
                                           extra + R"(}],
            "children": [{"name": "Muzzle", "position": [0, 0.5]}]})",
                                       {0, 5, 0}, 180);
        return go->GetComponent<TowerLaser>();
    }
    hd::GameObject* Block(const char* layer, hd::Vec3 pos) {
        return SpawnJson(
            std::string(R"({"name": "Block", "layer": ")") + layer + R"(", "collider": {"circle": 0.1}})",
            pos);
    }
    hd::LineRenderer& Line(TowerLaser* l) { return *l->_Lrenderer; }
    // Warm-up over, beam shown.
    void Fire(TowerLaser* l) {
        l->CreateLaser();
        // 31 frames are just past the warm-up of 0.5 s; the warm-up test finds no beam yet after
        // 29.
        StepFrames(31);
        ASSERT_NE(l->laser, nullptr);
    }
};

TEST_F(TowerLaserTest, BeamEndsOnTheFirstHitOfItsLayer) {
    TowerLaser* l = Laser();
    hd::GameObject* block = Block("Laser", {0, 1, 0});
    Fire(l);
    // The muzzle is at (0, 4.5); the block's edge at y = 1.1.
    ExpectNear(l->end->transform.Position(), {0, 1.1f, 0}, "end piece");
    ExpectNear(Line(l).WorldPoint(1), {0, 1.1f, 0}, "line end");
    // The line's points are local: from the laser at y = 5, facing down, the hit at 1.1 lies 5 -
    // 1.1 = 3.9 ahead.
    ExpectNear(Line(l).points[1], {0, 3.9f, 0}, "line end in the laser's own space");

    block->transform.SetPosition({10, 1, 0});
    StepFrames(1);
    // Clear: full range from the laser's own position along its own up axis.
    ExpectNear(l->end->transform.Position(), {0, -35, 0}, "end piece");
    // The range is 40: 5 - 40 = -35. Measured from the muzzle at 4.5 it would end at -35.5.
    ExpectNear(Line(l).WorldPoint(1), {0, -35, 0}, "line end");
}

// Both blocks stand right in the beam's path and differ from the first test's block just by layer.
TEST_F(TowerLaserTest, OtherLayersDoNotStopTheBeam) {
    TowerLaser* l = Laser();
    Block("Other", {0, 1, 0});
    Block("Default", {0, 2, 0});
    Fire(l);
    ExpectNear(l->end->transform.Position(), {0, -35, 0}, "end piece");
}

// With no beam both points sit on the muzzle, giving a line of no length, even with a block in
// reach. The same must hold again after an attack.
TEST_F(TowerLaserTest, LineCollapsesOntoTheMuzzleBetweenAttacks) {
    TowerLaser* l = Laser();
    Block("Laser", {0, 1, 0});
    StepFrames(2);
    EXPECT_EQ(Line(l).points[0], (hd::Vec3{0, 0.5f, 0}));
    EXPECT_EQ(Line(l).points[1], (hd::Vec3{0, 0.5f, 0}));
    Fire(l);
    l->EndLaser();
    StepFrames(1);
    EXPECT_EQ(l->laser, nullptr);
    EXPECT_EQ(Line(l).points[1], (hd::Vec3{0, 0.5f, 0}));
}

TEST_F(TowerLaserTest, WarmUpPieceThenBeamPiecesOnTheMuzzle) {
    TowerLaser* l = Laser();
    hd::GameObject* muzzle = l->barrelPoint.Get();
    // Turns the muzzle away from the laser, to 180 + 30 = 210 in the world, so the checks below
    // can tell whose direction each piece took.
    muzzle->transform.SetLocalRotation(30);
    StepFrames(1);
    l->CreateLaser();
    // Found without stepping a frame: CreateLaser() spawns the warm-up piece itself. It is a child
    // of the laser, whereas the beam pieces hang on the muzzle.
    hd::GameObject* pre = world->Find("Pre(Clone)");
    ASSERT_NE(pre, nullptr);
    EXPECT_EQ(pre->transform.Parent(), &l->Owner());
    ExpectNear(pre->transform.Position(), muzzle->transform.Position(), "pre-laser");
    ExpectHeading(pre, 180);

    StepFrames(29);
    EXPECT_EQ(l->laser, nullptr) << "still warming up";
    StepFrames(2);
    ASSERT_NE(l->start, nullptr);
    ASSERT_NE(l->laser, nullptr);
    ASSERT_NE(l->end, nullptr);
    for (hd::GameObject* piece : {l->start.Get(), l->laser.Get(), l->end.Get()})
        EXPECT_EQ(piece->transform.Parent(), muzzle) << piece->Name();
    ExpectHeading(l->start.Get(), 180);  // the laser's own up
    ExpectHeading(l->laser.Get(), 210);  // the muzzle's up
    ExpectHeading(l->end.Get(), 210);
}

TEST_F(TowerLaserTest, EndBeforeTheWarmUpLeavesTheBeamUntilTheNextEnd) {
    TowerLaser* l = Laser();
    StepFrames(1);
    l->CreateLaser();
    // There is no beam to take down yet, and the pending one is not cancelled, so it still appears
    // after the warm-up and stays until EndLaser() is called again.
    l->EndLaser();
    StepFrames(40);
    ASSERT_NE(l->laser, nullptr);
    l->EndLaser();
    StepFrames(1);
    EXPECT_EQ(l->laser, nullptr);
}

TEST_F(TowerLaserTest, DestroyingTheLaserRemovesItsPieces) {
    TowerLaser* l = Laser();
    Fire(l);
    // Copied out because the component goes with its object and may not be read afterwards. A Ref
    // to a destroyed object equals nullptr.
    hd::Ref<hd::GameObject> start = l->start, beam = l->laser, end = l->end;
    world->Destroy(&l->Owner());
    StepFrames(1);
    EXPECT_EQ(start, nullptr);
    EXPECT_EQ(beam, nullptr);
    EXPECT_EQ(end, nullptr);
}

TEST_F(TowerLaserTest, PlayerLaserUsesBarrel0AndTakesItsPiecesAlong) {
    hd::GameObject* barrel = SpawnJson(R"({"name": "Barrel0"})", {3, -2, 0});
    // Spawned objects get "(Clone)" added to their name, and a player's laser, which has no
    // barrelPoint here, looks for exactly "Barrel0".
    barrel->SetName("Barrel0");
    hd::GameObject* go = SpawnJson(R"({"name": "Enhancer", "line": {"points": [[0, 0], [0, 0]]},
        "components": [{"class": "TowerLaser", "_Lrenderer": "#", "preLaser": "@test/Pre", "isPlayer": true,
          "startLaser": "@test/Start", "laseObj": "@test/Beam", "endLaser": "@test/End",
          "_layerMask": "Laser", "timeInvokeLaser": 0.5}]})");
    TowerLaser* l = go->GetComponent<TowerLaser>();
    Fire(l);
    EXPECT_EQ(l->barrel, barrel);
    EXPECT_EQ(l->zeroes[0], (hd::Vec3{3, -2, 0}));
    EXPECT_EQ(l->laser->transform.Parent(), barrel);
    hd::Ref<hd::GameObject> beam = l->laser;
    world->Destroy(go);
    StepFrames(1);
    // The beam hangs on a barrel that is not part of the laser's object, so destroying that object
    // does not take it along; the laser has to remove its pieces itself.
    EXPECT_EQ(beam, nullptr) << "no beam outlives its laser";
    // Covers the start and end pieces too, not just the beam.
    EXPECT_EQ(barrel->transform.ChildCount(), 0);
}

}  // namespace
