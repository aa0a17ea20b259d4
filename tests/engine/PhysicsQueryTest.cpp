// Ray casts and point queries go through a grid kept between steps; whatever happened to the
// colliders since, they must answer exactly as a test of every collider does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

using namespace hd;

namespace {

class PhysicsQuery : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        SetLayers();
    }
    void Fresh() {
        MakeWorld("");
        SetLayers();
    }
    void SetLayers() {
        Project& p = world->MutableProject();
        p.layers = {"Default", "A", "B", "C", "D"};
        p.collides.assign(5, std::vector<bool>(5, false));
        p.collides[1][2] = p.collides[2][1] = p.collides[4][4] = true;  // C meets nothing
    }

    PhysicsWorld& Ph() { return world->Physics(); }

    Collider* Body(const char* layer, Vec2 at, float radius, GameObject* parent = nullptr) {
        GameObject* go = world->CreateObject("body", parent);
        go->SetLayer(world->GetProject().LayerIndex(layer));
        go->transform.SetLocalPosition({at.x, at.y, 0});
        auto* c = go->AddComponent<Collider>();
        c->SetCircle(radius);
        return c;
    }

    // The grid's answer, checked against every collider's; the grid asks first, so the full
    // scan's refreshing cannot cover for a shape the grid failed to bring up to date.
    bool Ray(Vec2 from, Vec2 dir, float length, uint32_t mask, RaycastHit* out = nullptr) {
        RaycastHit grid, all;
        const bool got = Ph().Raycast(from, dir, length, mask, &grid);
        const bool want = Ph().RaycastLinear(from, dir, length, mask, &all);
        EXPECT_EQ(got, want) << Where(from, dir, length, mask);
        if (got && want) {
            EXPECT_EQ(grid.collider, all.collider) << Where(from, dir, length, mask);
            EXPECT_NEAR(grid.distance, all.distance, 1e-5f * (1 + all.distance));
            EXPECT_NEAR(grid.point.x, all.point.x, 1e-5f * (1 + std::fabs(all.point.x)));
            EXPECT_NEAR(grid.point.y, all.point.y, 1e-5f * (1 + std::fabs(all.point.y)));
            EXPECT_NEAR(grid.normal.x, all.normal.x, 1e-5f);
            EXPECT_NEAR(grid.normal.y, all.normal.y, 1e-5f);
        }
        if (out) *out = grid;
        return got;
    }
    Collider* Point(Vec2 p, uint32_t mask = ~0u) {
        Collider* grid = Ph().OverlapPoint(p, mask);
        EXPECT_EQ(grid, Ph().OverlapPointLinear(p, mask))
            << "point " << p.x << ", " << p.y << " mask " << mask;
        return grid;
    }
    static std::string Where(Vec2 from, Vec2 dir, float length, uint32_t mask) {
        return "ray " + std::to_string(from.x) + ", " + std::to_string(from.y) + " dir " +
               std::to_string(dir.x) + ", " + std::to_string(dir.y) + " length " + std::to_string(length) +
               " mask " + std::to_string(mask);
    }
};

// A crowd of circles, boxes and triangles on several layers, some on turning and scaling
// parents, is moved, turned, scaled, reparented, relayered, reshaped, enabled, disabled,
// destroyed and added to, with and without steps in between; queries come between the changes.
TEST_F(PhysicsQuery, GridAnswersAsATestOfEveryCollider) {
    Random rng(91);
    auto f = [&](float a, float b) { return rng.RandomFloat(a, b); };
    auto chance = [&](int percent) { return rng.RandomInt(0, 100) < percent; };
    std::vector<GameObject*> objects;  // live ones
    // Bodies hang on holders, holders on roots: a root carries colliders two levels down.
    std::vector<GameObject*> roots, holders, parents;

    auto shape = [&](Collider& c) {
        c.SetCircle(0);
        c.SetBox({0, 0});
        c.SetPolygon({});
        switch (rng.RandomInt(0, 4)) {
            case 0:
                c.SetBox({f(0.1f, 2), f(0.1f, 1.5f)});
                break;
            case 1:
                c.SetPolygon({{0, f(0.3f, 1)}, {-f(0.2f, 0.8f), -0.4f}, {f(0.2f, 0.8f), -0.5f}});
                break;
            case 2:
                c.SetCircle(f(0.05f, 0.2f));  // shots
                break;
            default:
                c.SetCircle(f(0.2f, 0.8f));
                break;
        }
        c.SetOffset(chance(25) ? Vec2{f(-0.5f, 0.5f), f(-0.5f, 0.5f)} : Vec2{0, 0});
    };
    auto spawn = [&] {
        GameObject* parent = chance(30) ? holders[size_t(rng.RandomInt(0, int(holders.size())))] : nullptr;
        GameObject* go = world->CreateObject("body", parent);
        go->SetLayer(rng.RandomInt(0, 5));
        go->transform.SetLocalPosition({f(-12, 12), f(-15, 15), 0});
        go->transform.SetLocalRotation(f(0, 360));
        shape(*go->AddComponent<Collider>());
        if (chance(5)) shape(*go->AddComponent<Collider>());  // a second one on the same object
        objects.push_back(go);
    };
    auto parentAt = [&](GameObject* above) {
        GameObject* p = world->CreateObject("parent", above);
        p->transform.SetLocalPosition({f(-10, 10), f(-10, 10), 0});
        parents.push_back(p);
        return p;
    };
    for (int i = 0; i < 4; ++i) roots.push_back(parentAt(nullptr));
    for (int i = 0; i < 4; ++i) holders.push_back(parentAt(roots[size_t(i)]));
    for (int i = 0; i < 350; ++i) spawn();
    // A giant and a far stray, which the grid cannot hold in its cells.
    Body("B", {0, 0}, 0, nullptr)->SetBox({40, 3});
    Body("A", {2e5f, 0}, 0.5f);

    auto pick = [&]() -> GameObject* { return objects[size_t(rng.RandomInt(0, int(objects.size())))]; };
    auto mask = [&]() -> uint32_t {
        switch (rng.RandomInt(0, 4)) {
            case 0:
                return ~0u;
            case 1:
                return 1u << rng.RandomInt(0, 5);
            default:
                return static_cast<uint32_t>(rng.Next());
        }
    };
    int hits = 0, misses = 0, inside = 0;
    auto queries = [&](int n) {
        for (int i = 0; i < n; ++i) {
            // Points and ray ends snapped to quarters often sit on cell borders and shape edges;
            // half of them are near some collider, where edges are.
            Vec2 from{f(-16, 16), f(-18, 18)};
            if (chance(50)) from = pick()->transform.Position().XY() + Vec2{f(-1.2f, 1.2f), f(-1.2f, 1.2f)};
            if (chance(30)) from = {std::round(from.x * 4) / 4, std::round(from.y * 4) / 4};
            float a = f(0, 6.2831853f);
            Vec2 dir = chance(20) ? Vec2{float(rng.RandomInt(-1, 2)), float(rng.RandomInt(-1, 2))}
                                  : Vec2{std::cos(a), std::sin(a)};
            float length = chance(10) ? f(100, 1e6f) : f(0.5f, 35);
            (Ray(from, dir, length, mask()) ? hits : misses)++;
            inside += Point(from, mask()) != nullptr;
        }
    };

    for (int round = 0; round < 500; ++round) {
        for (int k = rng.RandomInt(1, 12); k > 0; --k) {
            GameObject* go = pick();
            Transform& t = go->transform;
            int what = rng.RandomInt(0, 100);
            if (what < 35) {
                t.Translate({f(-0.6f, 0.6f), f(-0.6f, 0.6f), 0});
            } else if (what < 42) {
                t.SetLocalPosition(chance(30) ? Vec3{f(-3e4f, 3e4f), f(-3e4f, 3e4f), 0}
                                              : Vec3{f(-12, 12), f(-15, 15), 0});
            } else if (what < 52) {
                t.Rotate(f(-90, 90));
            } else if (what < 57) {
                t.SetLocalScale(chance(15) ? Vec3{0, 1, 1} : Vec3{f(-2, 2.5f), f(0.3f, 2), 1});
            } else if (what < 62) {
                GameObject* p = parents[size_t(rng.RandomInt(0, int(parents.size())))];
                p->transform.Translate({f(-1, 1), f(-1, 1), 0});
                p->transform.Rotate(f(-45, 45));
                if (chance(20)) p->transform.SetLocalScale({f(0.5f, 2), f(0.5f, 2), 1});
            } else if (what < 64) {
                t.SetParent(chance(30) ? nullptr : holders[size_t(rng.RandomInt(0, int(holders.size())))],
                            chance(50));
            } else if (what < 66) {
                // A holder moves to another root, maybe a new one that held nothing so far.
                GameObject* root =
                    chance(50) ? parentAt(nullptr) : roots[size_t(rng.RandomInt(0, int(roots.size())))];
                if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
                holders[size_t(rng.RandomInt(0, int(holders.size())))]->transform.SetParent(root, chance(50));
            } else if (what < 71) {
                go->SetLayer(chance(10) ? 40 : rng.RandomInt(0, 5));
            } else if (what < 76) {
                shape(*go->GetComponent<Collider>());
            } else if (what < 81) {
                Collider* c = go->GetComponent<Collider>();
                c->SetEnabled(!c->IsEnabled());
            } else if (what < 84) {
                go->SetActive(!go->ActiveSelf());
            } else if (what < 87) {
                parents[size_t(rng.RandomInt(0, int(parents.size())))]->SetActive(chance(70));
            } else if (what < 92 && objects.size() > 200) {
                world->Destroy(go);
                std::erase(objects, go);
            } else {
                spawn();
            }
        }
        if (chance(30)) StepPhysics(1);
        if (chance(10)) StepFrames(1);  // flushes the destroyed
        if (round % 50 == 49) {
            // Everything moves after a step, as in a frame: the first query may test every
            // collider instead of refreshing them all; the next ones must find them filed.
            for (GameObject* p : parents) p->transform.Rotate(5);
            StepPhysics(1);
            for (GameObject* go : objects) go->transform.Translate({f(-0.3f, 0.3f), f(-0.3f, 0.3f), 0});
        }
        queries(rng.RandomInt(1, 40));
    }
    // Enough of each kind that the comparison meant something.
    EXPECT_GT(hits, 3000);
    EXPECT_GT(misses, 1000);
    EXPECT_GT(inside, 1000);
}

TEST_F(PhysicsQuery, EdgeCases) {
    const uint32_t a = Ph().LayerMask("A"), all = ~0u;
    Collider* near = Body("A", {3, 0}, 0.5f);
    Collider* far = Body("A", {5000, 0}, 0.5f);
    Collider* big = Body("C", {0, 20}, 0);
    big->SetBox({1000, 1});
    StepPhysics(1);
    RaycastHit hit;

    // A ray many times longer than the grid, from inside it and from outside every cell.
    ASSERT_TRUE(Ray({3, -1e5f}, {0, 1}, 1e6f, a, &hit));
    EXPECT_EQ(hit.collider, near);
    EXPECT_NEAR(hit.distance, 1e5f, 1);  // a radius is lost next to 1e5 squared in floats
    ASSERT_TRUE(Ray({-7000, 0}, {1, 0}, 1e7f, a, &hit));
    EXPECT_EQ(hit.collider, near);
    ASSERT_TRUE(Ray({100, 0}, {1, 0}, 1e7f, a, &hit));
    EXPECT_EQ(hit.collider, far);
    ASSERT_TRUE(Ray({-400, 0}, {0, 1}, 1e5f, all, &hit));  // only the giant is there
    EXPECT_EQ(hit.collider, big);
    EXPECT_FALSE(Ray({-600, 0}, {0, 1}, 1e5f, all));

    // No direction, no length, nothing finite: no hit, and no fault.
    EXPECT_FALSE(Ray({0, 0}, {0, 0}, 10, all));
    EXPECT_FALSE(Ray({0, 0}, {1, 0}, 0, all));
    EXPECT_FALSE(Ray({0, 0}, {1, 0}, INFINITY, all));
    EXPECT_FALSE(Ray({NAN, 0}, {1, 0}, 10, all));
    EXPECT_FALSE(Ray({0, 0}, {INFINITY, 1}, 10, all));
    EXPECT_EQ(Point({NAN, NAN}), nullptr);
    EXPECT_EQ(Point({INFINITY, 0}), nullptr);

    // Shapes the origin lies inside are not hit; the edge of a shape is inside for points.
    ASSERT_TRUE(Ray({3, 0}, {1, 0}, 6000, a, &hit));
    EXPECT_EQ(hit.collider, far);
    EXPECT_EQ(Point({3.5f, 0}), near);
    EXPECT_EQ(Point({3, 0.5f}), near);
    EXPECT_EQ(Point({3.5f, 0.01f}), nullptr);

    // Moved far since the step: found where it is now, gone from where it was.
    near->Owner().transform.SetLocalPosition({-3e4f, 7});
    EXPECT_EQ(Point({3, 0}), nullptr);
    EXPECT_EQ(Point({-3e4f, 7}), near);
    ASSERT_TRUE(Ray({-3e4f - 10, 7}, {1, 0}, 20, a, &hit));
    EXPECT_EQ(hit.collider, near);
    EXPECT_NEAR(hit.point.x, -3e4f - 0.5f, 0.01f);
}

// Shapes all of one size are all as large as the grid's cells hold; their corners and the ends
// of their diameters lie as far outside their cells as anything does.
TEST_F(PhysicsQuery, EdgesOfTheLargestShapesAreFound) {
    Random rng(5);
    std::vector<Collider*> boxes, circles;
    for (int i = 0; i < 150; ++i) {
        Vec2 at{rng.RandomFloat(-20, 20), rng.RandomFloat(-20, 20)};
        Collider* c = Body("A", at, 0);
        c->SetBox({1, 1});
        boxes.push_back(c);
        circles.push_back(Body("B", at + Vec2{0.25f, 40}, 0.5f));
    }
    StepPhysics(1);
    const uint32_t a = Ph().LayerMask("A"), b = Ph().LayerMask("B");
    for (Collider* c : boxes) {
        Vec2 m = c->Owner().transform.Position().XY();
        for (Vec2 corner : {Vec2{-0.5f, -0.5f}, Vec2{0.5f, -0.5f}, Vec2{0.5f, 0.5f}, Vec2{-0.5f, 0.5f}})
            EXPECT_NE(Point(m + corner, a), nullptr);
    }
    for (Collider* c : circles) {
        Vec2 m = c->Owner().transform.Position().XY();
        for (Vec2 end : {Vec2{-0.5f, 0}, Vec2{0.5f, 0}, Vec2{0, 0.5f}, Vec2{0, -0.5f}}) {
            EXPECT_NE(Point(m + end, b), nullptr);
            // Grazing rays along the edge, both ways.
            Ray(m + end - Vec2{end.y, -end.x} * 4, Vec2{end.y, -end.x}, 8, b);
            Ray(m + end + Vec2{end.y, -end.x} * 4, Vec2{-end.y, end.x}, 8, b);
        }
    }
}

struct SinceStep {
    const char* what;
    void (*change)(Collider& c);
    bool atOld, atNew;  // found at (0, 0), at (6, 0)
};

// Every kind of change between a step and a query, each on a fresh world.
TEST_F(PhysicsQuery, ChangesSinceTheStepAreSeen) {
    const SinceStep cases[] = {
        {"nothing", [](Collider&) {}, true, false},
        {"moved",
         [](Collider& c) {
             c.Owner().transform.SetLocalPosition({6, 0});
         },
         false, true},
        {"parent moved",
         [](Collider& c) {
             c.Owner().transform.Parent()->transform.Translate({6, 0, 0});
         },
         false, true},
        {"parent turned",
         [](Collider& c) {
             c.Owner().transform.SetLocalPosition({3, 0});
             c.Owner().transform.Parent()->transform.SetLocalPosition({3, 0});
             c.Owner().transform.Parent()->transform.SetLocalRotation(180);
         },
         true, false},
        {"grown", [](Collider& c) { c.SetCircle(7); }, true, true},
        {"offset",
         [](Collider& c) {
             c.SetOffset({6, 0});
         },
         false, true},
        {"scaled up",
         [](Collider& c) {
             c.Owner().transform.SetLocalScale({14, 1, 1});
         },
         true, true},
        {"scaled to nothing",
         [](Collider& c) {
             c.Owner().transform.SetLocalScale({0, 0, 1});
         },
         false, false},
        {"made a box",
         [](Collider& c) {
             c.SetCircle(0);
             c.SetBox({13, 1});
         },
         true, true},
        {"other layer", [](Collider& c) { c.Owner().SetLayer(2); }, false, false},
        {"disabled", [](Collider& c) { c.SetEnabled(false); }, false, false},
        {"deactivated parent", [](Collider& c) { c.Owner().transform.Parent()->SetActive(false); }, false,
         false},
        {"destroyed", [](Collider& c) { c.GetWorld().Destroy(&c.Owner()); }, false, false},
        {"reparented",
         [](Collider& c) {
             GameObject* other = c.GetWorld().CreateObject("other");
             other->transform.SetLocalPosition({6, 0});
             c.Owner().transform.SetParent(other, false);
         },
         false, true},
    };
    for (const SinceStep& k : cases) {
        Fresh();
        GameObject* parent = world->CreateObject("parent");
        Collider* c = Body("A", {0, 0}, 0.5f, parent);
        const uint32_t a = Ph().LayerMask("A");
        EXPECT_EQ(Point({0, 0}, a), c);  // the grid is made
        StepPhysics(1);
        k.change(*c);
        EXPECT_EQ(Point({0, 0}, a) == c, k.atOld) << k.what;
        EXPECT_EQ(Point({6, 0}, a) == c, k.atNew) << k.what;
        EXPECT_EQ(Ray({-20, 0}, {1, 0}, 40, a), k.atOld || k.atNew) << k.what;
    }
}

// Moves after a change of layer are filed under the new layer, for queries that ask only it.
TEST_F(PhysicsQuery, MovesAfterALayerChangeAreSeenByTheNewLayer) {
    Collider* c = Body("A", {0, 0}, 0.5f);
    const uint32_t b = Ph().LayerMask("B");
    EXPECT_EQ(Point({0, 0}, b), nullptr);
    StepPhysics(1);
    c->Owner().SetLayer(2);
    EXPECT_EQ(Point({0, 0}, b), c);
    c->Owner().transform.SetLocalPosition({6, 0});
    EXPECT_EQ(Point({6, 0}, b), c);
    EXPECT_EQ(Point({0, 0}, b), nullptr);
}

// Created since the step, and the one created last of those a point is in.
TEST_F(PhysicsQuery, NewcomersAndTheOneCreatedLast) {
    Collider* first = Body("A", {0, 0}, 1);
    EXPECT_EQ(Point({0, 0}), first);
    StepPhysics(1);
    Collider* second = Body("B", {0.5f, 0}, 1);
    EXPECT_EQ(Point({0.2f, 0}), second);
    EXPECT_EQ(Point({0.2f, 0}, Ph().LayerMask("A")), first);
    Collider* third = Body("A", {0.2f, 0}, 1, &second->Owner());  // a child, at (0.7, 0)
    EXPECT_EQ(Point({0.2f, 0}), third);
    second->Owner().transform.SetLocalPosition({5, 0});  // takes its child along
    EXPECT_EQ(Point({0.2f, 0}), first);
    EXPECT_EQ(Point({5.2f, 0}), third);
    // Two at the same distance along a ray: the one created last.
    Body("A", {9, 0}, 1);
    Collider* twin = Body("C", {9, 0}, 1);
    RaycastHit hit;
    ASSERT_TRUE(Ray({9, -10}, {0, 1}, 20, ~0u, &hit));
    EXPECT_EQ(hit.collider, twin);
}

// One collider hopping between two layers while it moves notes itself in both lists each time,
// until the one that also holds its layer's other moves is at its room: that layer is then
// refreshed whole at its taking, the other lists are taken as usual.
TEST_F(PhysicsQuery, AFullListOfMovesRefreshesItsLayer) {
    Collider* hopper = Body("A", {0, 0}, 0.5f);
    std::vector<Collider*> others;
    for (int i = 0; i < 8; ++i) others.push_back(Body("A", {10, float(i) * 2}, 0.5f));
    Collider* lone = Body("B", {-10, 0}, 0.5f);
    EXPECT_EQ(Point({0, 0}), hopper);  // the grid is made
    StepPhysics(1);
    for (int i = 1; i <= 120; ++i) {
        hopper->Owner().SetLayer(i % 2 ? 3 : 1);
        hopper->Owner().transform.SetLocalPosition({0, float(i)});
    }
    for (Collider* c : others) c->Owner().transform.Translate({10, 0, 0});
    lone->Owner().transform.SetLocalPosition({-10, 5});
    Point({50, 50});  // with this much waiting, the first query after a step tests everything
    EXPECT_EQ(Point({0, 120}), hopper);
    EXPECT_EQ(Point({0, 119}), nullptr);
    for (size_t i = 0; i < others.size(); ++i) {
        EXPECT_EQ(Point({20, float(i) * 2}), others[i]) << i;
        EXPECT_EQ(Point({10, float(i) * 2}), nullptr) << i;
    }
    EXPECT_EQ(Point({-10, 5}), lone);
    EXPECT_EQ(Point({-10, 0}), nullptr);
    EXPECT_TRUE(Ray({0, -5}, {0, 1}, 200, Ph().LayerMask("A")));
}

}  // namespace
