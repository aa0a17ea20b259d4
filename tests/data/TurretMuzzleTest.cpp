// Enemy turrets fire from the end of their barrels: every muzzle sits ahead of its turret along the
// direction it fires, so shots leave from the nose and never from the hull's back.
#include <string>
#include <vector>

#include "TestWorld.h"
#include "enemies/TowerFire.h"
#include "enemies/TowerLaser.h"

namespace {

class TurretMuzzleTest : public TestWorld {};

void Walk(hd::GameObject* o, std::vector<hd::GameObject*>& out) {
    out.push_back(o);
    for (hd::GameObject* c : o->transform.Children()) Walk(c, out);
}

// How far ahead of the turret's centre a muzzle is, along the muzzle's firing axis.
float Ahead(hd::GameObject& turret, hd::GameObject& muzzle) {
    const hd::Vec3 d = muzzle.transform.Position() - turret.transform.Position();
    const hd::Vec3 up = muzzle.transform.Up();
    return d.x * up.x + d.y * up.y;
}

TEST_F(TurretMuzzleTest, EveryShippedMuzzleIsAheadOfItsTurret) {
    UseContent();
    int muzzles = 0;
    for (const std::string& name : world->Templates().Names()) {
        if (name.rfind("enemies/", 0) != 0) continue;
        hd::GameObject* root = world->Spawn(name, {0, 0, 0});
        ASSERT_NE(root, nullptr) << name;
        std::vector<hd::GameObject*> tree;
        Walk(root, tree);
        for (hd::GameObject* o : tree) {
            std::vector<hd::GameObject*> points;
            if (auto* tf = o->GetComponent<game::TowerFire>())
                for (auto& b : tf->barrels)
                    if (b && b.Get() != o) points.push_back(b.Get());
            if (auto* laser = o->GetComponent<game::TowerLaser>())
                if (laser->barrelPoint && laser->barrelPoint.Get() != o)
                    points.push_back(laser->barrelPoint.Get());
            for (hd::GameObject* m : points) {
                ++muzzles;
                EXPECT_GT(Ahead(*o, *m), 0.05f) << name << ": " << o->Name() << "/" << m->Name();
            }
        }
        world->Destroy(root);
        StepFrames(1);
    }
    EXPECT_GT(muzzles, 50) << "the catalogue's turrets were found";
}

}  // namespace
