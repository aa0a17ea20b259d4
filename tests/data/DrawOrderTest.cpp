// The fight reads in layers: the place behind, then enemies, their shots and ours, explosions, and the
// ship over all of them (the interface is drawn after the world anyway).
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"

namespace {

class DrawOrderTest : public TestWorld {
protected:
    struct Range {
        // Starting inverted lets the first Add set both ends, which is why the two tests are
        // separate ifs: after a single Add of 5, lo and hi are both 5 and carry the same name.
        int lo = INT_MAX, hi = INT_MIN;
        std::string loName, hiName;
        void Add(int v, const std::string& name) {
            if (v < lo) lo = v, loName = name;
            if (v > hi) hi = v, hiName = name;
        }
    };
    static void Walk(hd::GameObject* o, std::vector<hd::GameObject*>& out) {
        out.push_back(o);
        for (hd::GameObject* c : o->transform.Children()) Walk(c, out);
    }
    // Orders of the template's root picture (hullOnly) or of everything it draws.
    Range Of(const std::string& prefix, bool hullOnly) {
        Range r;
        for (const std::string& name : world->Templates().Names()) {
            // Searching backwards from position 0 can match only at the very start, so this keeps
            // the names that begin with the prefix.
            if (name.rfind(prefix, 0) != 0) continue;
            hd::GameObject* root = world->Spawn(name, {0, 0, 0});
            std::vector<hd::GameObject*> tree;
            if (hullOnly)
                tree.push_back(root);
            else
                Walk(root, tree);
            for (hd::GameObject* o : tree) {
                if (auto* s = o->GetComponent<hd::SpriteRenderer>()) r.Add(s->order, name);
                if (!hullOnly)
                    if (auto* p = o->GetComponent<hd::ParticleEmitter>()) r.Add(p->order, name);
            }
            // The pointers in tree are not used past this point; the orders and names are already
            // copied into r.
            world->Destroy(root);
            StepFrames(1);
        }
        return r;
    }
};

TEST_F(DrawOrderTest, LocationEnemiesShotsExplosionsThenTheShip) {
    UseContent();
    const Range location = Of("locations/", false);
    // For hulls and shots only the root's own picture counts, so a part hung on a child may have
    // another order without failing the test.
    const Range hulls = Of("enemies/", true);
    const Range enemyShots = Of("projectiles/enemy/", true);
    const Range ourShots = Of("projectiles/player/", true);
    const Range blasts = Of("effects/", false);
    const Range ship = Of("ships/", false);
    // Highest of the lower layer against lowest of the upper one, and strictly: two layers that
    // share even one order fail.
    EXPECT_LT(location.hi, hulls.lo) << location.hiName << " / " << hulls.loName;
    // The lower of the two shot ranges is used, so hulls must lie under both kinds; no order
    // between enemy and player shots is asked for.
    EXPECT_LT(hulls.hi, std::min(enemyShots.lo, ourShots.lo)) << hulls.hiName;
    EXPECT_LT(std::max(enemyShots.hi, ourShots.hi), blasts.lo) << blasts.loName;
    EXPECT_LT(blasts.hi, ship.lo) << blasts.hiName << " / " << ship.loName;
}

}  // namespace
