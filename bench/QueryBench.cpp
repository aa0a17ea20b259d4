// Ray casts and point queries in a crowded level: 2,001 colliders over a 24 x 30 area (enemies as
// circles, turning boxes and triangles, some with a turret child; projectiles; the ship; some
// scenery boxes). Rays are 30 long, with masks as the lasers use them (enemies, the player, or
// most layers); point queries ask every layer, as taps do. Each query is answered by the grid
// and, for comparison, by the full scan it replaces.
//
//   QueryBench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "RegisterComponents.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"

namespace {

constexpr float kWidth = 24, kHeight = 30;
constexpr int kEnemies = 400, kShots = 1500, kScenery = 60;
constexpr int kQueries = 64;  // prepared of each kind, used in turn
constexpr float kDt = 1.0f / 60.0f;

struct Mover {
    hd::GameObject* go;
    float x, y, vx, vy, rot, spin;
};

struct Scene {
    hd::World world;
    std::vector<Mover> movers;
    std::vector<hd::Vec2> rayFrom, rayDir, points;
    std::vector<uint32_t> rayMask;
    std::mt19937 rng{20240611u};

    float Uni(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }

    Scene() {
        game::RegisterComponents();
        hd::Project& project = world.MutableProject();
        project.layers = {"Default", "Enemy", "Projectile", "Player"};
        project.collides.assign(4, std::vector<bool>(4, false));
        project.collides[1][2] = project.collides[2][1] = true;
        project.collides[2][3] = project.collides[3][2] = true;
        auto add = [&](int layer, float speed) {
            hd::GameObject* go = world.CreateObject("Body");
            go->SetLayer(layer);
            float a = Uni(0, 6.2831853f);
            movers.push_back(Mover{go, Uni(0, kWidth), Uni(0, kHeight), std::cos(a) * speed,
                                   std::sin(a) * speed, Uni(0, 360), Uni(-90, 90)});
            return go->AddComponent<hd::Collider>();
        };
        for (int i = 0; i < kEnemies; ++i) {
            hd::Collider* c = add(1, Uni(0.5f, 2.0f));
            if (i % 10 == 0)
                c->SetBox({1.0f, 0.8f});
            else if (i % 25 == 1)
                c->SetPolygon({{0, 0.6f}, {-0.5f, -0.4f}, {0.5f, -0.4f}});
            else
                c->SetCircle(0.5f);
            if (i % 10 == 5) {
                hd::GameObject* turret = world.CreateObject("Turret");
                turret->SetLayer(1);
                turret->transform.SetParent(movers.back().go, false);
                turret->transform.SetLocalPosition({0.4f, 0.3f, 0});
                turret->AddComponent<hd::Collider>()->SetBox({0.3f, 0.5f});
            }
        }
        for (int i = 0; i < kShots; ++i) add(2, Uni(6.0f, 14.0f))->SetCircle(0.1f);
        for (int i = 0; i < kScenery; ++i) add(0, 0.3f)->SetBox({Uni(0.5f, 2.0f), Uni(0.5f, 2.0f)});
        add(3, 3.0f)->SetCircle(0.5f);

        const uint32_t enemy = 1u << 1, player = 1u << 3;
        for (int i = 0; i < kQueries; ++i) {
            rayFrom.push_back({Uni(0, kWidth), Uni(0, kHeight)});
            float a = Uni(0, 6.2831853f);
            rayDir.push_back({std::cos(a), std::sin(a)});
            rayMask.push_back(i % 3 == 0 ? enemy : i % 3 == 1 ? player : enemy | player | 1u);
        }
        for (int i = 0; i < kQueries; ++i) points.push_back({Uni(0, kWidth), Uni(0, kHeight)});
        Place();
    }

    void Place() {
        for (Mover& m : movers) {
            m.x += m.vx * kDt;
            m.y += m.vy * kDt;
            m.rot += m.spin * kDt;
            if (m.x < 0 || m.x > kWidth) m.vx = -m.vx;
            if (m.y < 0 || m.y > kHeight) m.vy = -m.vy;
            m.go->transform.SetLocalPosition({m.x, m.y, 0});
            m.go->transform.SetLocalRotation(m.rot);
        }
    }
};

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

enum Kind { kRayQueries, kPointQueries };

// One iteration is a frame: with moving = 1 every object moves, the physics steps and every
// object moves again (as movers in OnPhysics and in a frame tick do); then come `perFrame`
// queries of one kind. Timed: the second move and the queries, where the grid pays for its
// change reports and refreshes. With moving = 0 nothing moves (or steps) at all.
template <bool kGrid, Kind kKind>
void Queries(benchmark::State& state) {
    const bool moving = state.range(0) != 0;
    const int perFrame = static_cast<int>(state.range(1));
    Scene scene;
    hd::PhysicsWorld& physics = scene.world.Physics();
    double hits = 0;
    size_t next = 0;
    for (auto _ : state) {
        if (moving) {
            scene.Place();
            physics.Step();
        }
        int got = 0;
        auto t0 = std::chrono::steady_clock::now();
        if (moving) scene.Place();
        for (int q = 0; q < perFrame; ++q, next = (next + 1) % kQueries) {
            if (kKind == kRayQueries) {
                hd::RaycastHit hit;
                const hd::Vec2 from = scene.rayFrom[next], dir = scene.rayDir[next];
                const uint32_t mask = scene.rayMask[next];
                got += kGrid ? physics.Raycast(from, dir, 30, mask, &hit)
                             : physics.RaycastLinear(from, dir, 30, mask, &hit);
            } else {
                const hd::Vec2 p = scene.points[next];
                got += (kGrid ? physics.OverlapPoint(p) : physics.OverlapPointLinear(p)) != nullptr;
            }
        }
        auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(Seconds(t0, t1));
        hits += got;
    }
    state.counters["hits"] = hits / static_cast<double>(state.iterations());
}

void Frames(benchmark::internal::Benchmark* b) {
    b->ArgNames({"moving", "perFrame"});
    for (int moving : {0, 1})
        for (int perFrame : {1, 4, 64}) b->Args({moving, perFrame});
    // The untimed step dwarfs a frame's queries: a fixed count keeps a run short.
    b->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(Queries<false, kRayQueries>)->Name("RaysLinear")->Apply(Frames);
BENCHMARK(Queries<true, kRayQueries>)->Name("RaysGrid")->Apply(Frames);
BENCHMARK(Queries<false, kPointQueries>)->Name("PointsLinear")->Apply(Frames);
BENCHMARK(Queries<true, kPointQueries>)->Name("PointsGrid")->Apply(Frames);

BENCHMARK_MAIN();
