// Trigger detection for a crowded level: 300 enemies (circles, a few turning boxes), one ship and
// N projectiles, all moving every step in a 24 x 30 area. Projectiles test against enemies and
// the ship, never against each other. Three ways to find the overlaps, on the same seeded
// motion: our PhysicsWorld, Box2D's b2World with sensors (the baseline to beat), and brute force
// circle tests. Only the detection is timed (manual time): moving the scene is not.
//
//   TriggerBench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "RegisterComponents.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"

namespace {

constexpr float kWidth = 24, kHeight = 30;
constexpr int kEnemies = 300;
constexpr int kBoxEvery = 10;  // every tenth enemy is a box
constexpr float kEnemyRadius = 0.5f, kShotRadius = 0.1f, kShipRadius = 0.5f;
constexpr float kBoxW = 1.0f, kBoxH = 0.8f;
constexpr float kDt = 1.0f / 60.0f;
// Untimed steps the two world variants run first, so that building their internal state and
// finding the first overlaps isn't measured. Brute force carries no pairs from step to step and
// has no warm-up.
constexpr int kWarmUp = 3;

// rot and spin are in degrees and degrees per second; the Box2D variant converts to radians when
// it places a body.
struct Mover {
    float x, y, vx, vy, rot, spin;
};

// The same seeded scene for every variant.
struct Scene {
    std::vector<Mover> enemies, shots;
    Mover ship{};

    // Enemies are drawn first, so every size meets the same 300 of them. The ship is drawn last,
    // so its start depends on the shot count. An extra draw in between shifts everything after it.
    explicit Scene(int shots_) {
        std::mt19937 rng(20240611u);
        auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
        auto make = [&](float speed) {
            float a = uni(0, 6.2831853f);
            // Braces evaluate left to right, so x, y, rot and spin take their random numbers in
            // that order. In a parenthesised call the order would be up to the compiler.
            return Mover{uni(0, kWidth),      uni(0, kHeight), std::cos(a) * speed,
                         std::sin(a) * speed, uni(0, 360),     uni(-90, 90)};
        };
        for (int i = 0; i < kEnemies; ++i) enemies.push_back(make(uni(0.5f, 2.0f)));
        for (int i = 0; i < shots_; ++i) shots.push_back(make(uni(6.0f, 14.0f)));
        ship = make(3.0f);
    }
    static bool IsBox(int enemy) { return enemy % kBoxEvery == 0; }

    static void Move(Mover& m) {
        m.x += m.vx * kDt;
        m.y += m.vy * kDt;
        m.rot += m.spin * kDt;
        // Only the velocity flips; the position isn't clamped, so a mover can stand outside for a
        // step. At the top shot speed of 14 that is at most 14 / 60 = 0.23 units.
        if (m.x < 0 || m.x > kWidth) m.vx = -m.vx;
        if (m.y < 0 || m.y > kHeight) m.vy = -m.vy;
    }
    void Advance() {
        for (Mover& m : enemies) Move(m);
        for (Mover& m : shots) Move(m);
        Move(ship);
    }
};

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// (a) Our trigger physics: colliders on objects in a World; timed: one detection step.
void BM_PhysicsWorld(benchmark::State& state) {
    game::RegisterComponents();
    Scene scene(static_cast<int>(state.range(0)));
    hd::World world;
    hd::Project& project = world.MutableProject();
    project.layers = {"Default", "Enemy", "Projectile", "Ship"};
    project.collides.assign(4, std::vector<bool>(4, false));
    // Indices follow the layer list: 1 Enemy, 2 Projectile, 3 Ship. Each pair is set from both
    // sides; Enemy with Ship stays false, as do pairs within one layer.
    project.collides[1][2] = project.collides[2][1] = true;
    project.collides[2][3] = project.collides[3][2] = true;

    auto add = [&](int layer) {
        hd::GameObject* go = world.CreateObject("Body");
        go->SetLayer(layer);
        return std::make_pair(go, go->AddComponent<hd::Collider>());
    };
    std::vector<hd::GameObject*> enemies, shots;
    for (int i = 0; i < kEnemies; ++i) {
        auto [go, c] = add(1);
        if (Scene::IsBox(i))
            c->SetBox({kBoxW, kBoxH});
        else
            c->SetCircle(kEnemyRadius);
        enemies.push_back(go);
    }
    for (size_t i = 0; i < scene.shots.size(); ++i) {
        auto [go, c] = add(2);
        c->SetCircle(kShotRadius);
        shots.push_back(go);
    }
    hd::GameObject* ship = add(3).first;  // a named object: clang 14 captures no structured binding
    ship->GetComponent<hd::Collider>()->SetCircle(kShipRadius);

    auto place = [&] {
        for (size_t i = 0; i < enemies.size(); ++i) {
            const Mover& m = scene.enemies[i];
            enemies[i]->transform.SetLocalPosition({m.x, m.y, 0});
            enemies[i]->transform.SetLocalRotation(m.rot);
        }
        for (size_t i = 0; i < shots.size(); ++i)
            shots[i]->transform.SetLocalPosition({scene.shots[i].x, scene.shots[i].y, 0});
        ship->transform.SetLocalPosition({scene.ship.x, scene.ship.y, 0});
    };
    hd::PhysicsWorld& physics = world.Physics();
    for (int i = 0; i < kWarmUp; ++i) {
        scene.Advance();
        place();
        physics.Step();
    }
    double pairs = 0;
    for (auto _ : state) {
        scene.Advance();
        place();
        auto t0 = std::chrono::steady_clock::now();
        physics.Step();
        auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(Seconds(t0, t1));
        pairs += static_cast<double>(physics.PairCount());
    }
    // Mean overlaps per step, to see that the variants do like work. Brute force can differ a
    // little: it takes a box with a half diagonal of 0.64 for a circle of radius 0.5.
    state.counters["pairs"] = pairs / static_cast<double>(state.iterations());
}

// (b) Box2D's world: sensors, dynamic projectiles, kinematic enemies and ship, no sleeping;
// timed: SetTransform of every body and b2World::Step.
class CountingListener : public b2ContactListener {
public:
    void BeginContact(b2Contact*) override { ++touching; }
    void EndContact(b2Contact*) override { --touching; }
    // Overlaps open now, not a total: one begun during warm-up still counts in the first timed
    // step. Each body has one fixture, so a pair adds one at most. Attached after the first step,
    // the listener would miss begins and count too low.
    long touching = 0;
};

void BM_Box2DWorld(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    b2World world(b2Vec2(0, 0));
    // SetTransform leaves the velocity at zero, so Box2D would take the bodies for resting, put
    // them to sleep and stop updating contacts between sleepers.
    world.SetAllowSleeping(false);
    CountingListener listener;
    world.SetContactListener(&listener);

    constexpr uint16 kEnemyBit = 1, kShotBit = 2, kShipBit = 4;
    auto add = [&](b2BodyType type, const b2Shape& shape, uint16 category, uint16 mask, const Mover& m) {
        b2BodyDef bd;
        bd.type = type;
        bd.allowSleep = false;
        bd.position.Set(m.x, m.y);
        b2Body* body = world.CreateBody(&bd);
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.isSensor = true;
        fd.density = 1;
        fd.filter.categoryBits = category;
        // Two fixtures meet only if each one's mask holds the other's category. A shot's mask is 1
        // | 4 = 5, which takes in enemy (1) and ship (4) but not another shot (2).
        fd.filter.maskBits = mask;
        body->CreateFixture(&fd);
        return body;
    };
    b2CircleShape enemyCircle, shotCircle, shipCircle;
    enemyCircle.m_radius = kEnemyRadius;
    shotCircle.m_radius = kShotRadius;
    shipCircle.m_radius = kShipRadius;
    b2PolygonShape enemyBox;
    // SetAsBox takes half extents: 0.5 and 0.4 give the 1.0 x 0.8 box.
    enemyBox.SetAsBox(kBoxW / 2, kBoxH / 2);

    std::vector<b2Body*> enemies, shots;
    for (int i = 0; i < kEnemies; ++i) {
        // The cast gives both branches a common type; ?: can't join two unrelated shape classes.
        const b2Shape& shape = Scene::IsBox(i) ? static_cast<const b2Shape&>(enemyBox) : enemyCircle;
        enemies.push_back(
            add(b2_kinematicBody, shape, kEnemyBit, kShotBit, scene.enemies[static_cast<size_t>(i)]));
    }
    // Box2D makes no contact between two bodies that are both non-dynamic, so one side of each
    // pair has to be dynamic.
    for (const Mover& m : scene.shots)
        shots.push_back(add(b2_dynamicBody, shotCircle, kShotBit, kEnemyBit | kShipBit, m));
    b2Body* ship = add(b2_kinematicBody, shipCircle, kShipBit, kShotBit, scene.ship);

    auto step = [&] {
        for (size_t i = 0; i < enemies.size(); ++i) {
            const Mover& m = scene.enemies[i];
            enemies[i]->SetTransform(b2Vec2(m.x, m.y), m.rot * 0.017453293f);
        }
        for (size_t i = 0; i < shots.size(); ++i)
            shots[i]->SetTransform(b2Vec2(scene.shots[i].x, scene.shots[i].y), 0);
        ship->SetTransform(b2Vec2(scene.ship.x, scene.ship.y), 0);
        // Comes after all bodies are placed, so contacts are updated for this frame's positions.
        world.Step(kDt, 8, 3);
    };
    for (int i = 0; i < kWarmUp; ++i) {
        scene.Advance();
        step();
    }
    double pairs = 0;
    for (auto _ : state) {
        scene.Advance();
        auto t0 = std::chrono::steady_clock::now();
        step();
        auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(Seconds(t0, t1));
        pairs += static_cast<double>(listener.touching);
    }
    state.counters["pairs"] = pairs / static_cast<double>(state.iterations());
}

// (c) Every projectile against every enemy and the ship, all as circles (boxes by radius).
void BM_BruteForce(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    std::vector<std::pair<int, int>> found;
    // Room for four hits per shot, which clear() keeps. With 300 enemies on 720 square units and a
    // reach of 0.6, a shot overlaps about 0.47 enemies on average.
    found.reserve(scene.shots.size() * 4);
    auto detect = [&] {
        found.clear();
        for (size_t s = 0; s < scene.shots.size(); ++s) {
            const Mover& p = scene.shots[s];
            for (size_t e = 0; e < scene.enemies.size(); ++e) {
                float dx = p.x - scene.enemies[e].x, dy = p.y - scene.enemies[e].y;
                constexpr float r = kShotRadius + kEnemyRadius;
                // Comparing squares avoids a root: r is 0.6, so the limit is 0.36. An offset of
                // (0.3, 0.5) gives 0.34 and hits; (0.5, 0.4) gives 0.41 and misses.
                if (dx * dx + dy * dy <= r * r) found.emplace_back(static_cast<int>(s), static_cast<int>(e));
            }
            float dx = p.x - scene.ship.x, dy = p.y - scene.ship.y;
            constexpr float r = kShotRadius + kShipRadius;
            // -1 stands for the ship, since enemy indices start at 0.
            if (dx * dx + dy * dy <= r * r) found.emplace_back(static_cast<int>(s), -1);
        }
        // The pairs themselves are never read, so these two calls keep the compiler from dropping
        // the writes.
        benchmark::DoNotOptimize(found.data());
        benchmark::ClobberMemory();
    };
    double pairs = 0;
    for (auto _ : state) {
        scene.Advance();
        auto t0 = std::chrono::steady_clock::now();
        detect();
        auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(Seconds(t0, t1));
        pairs += static_cast<double>(found.size());
    }
    state.counters["pairs"] = pairs / static_cast<double>(state.iterations());
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int n : {1250, 2500, 5000}) b->Arg(n);
    // Manual time makes the library report what SetIterationTime was given; without it, moving the
    // scene would be measured too.
    b->UseManualTime()->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(BM_PhysicsWorld)->Apply(Sizes);
BENCHMARK(BM_Box2DWorld)->Apply(Sizes);
BENCHMARK(BM_BruteForce)->Apply(Sizes);

BENCHMARK_MAIN();
