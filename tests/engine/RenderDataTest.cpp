/*
 * Spawns emitters, trails, lines, sprites and cameras from JSON, steps the world frame by frame
 * and checks the numbers they hold, without drawing a pixel. A frame is 1/60 s, so the frame
 * counts below are chosen to give exact times and particle counts. Component pointers belong to
 * objects in the fixture's world, so a test may use them only while that object lives. The last
 * tests collect a world into a draw list and check what is listed and in which order.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestWorld.h"
#include "engine/data/DataError.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"

using namespace hd;

namespace {

class RenderData : public TestWorld {
protected:
    // Puts the particle JSON inside an object named FX and spawns it at pos. The argument must be
    // a complete JSON value with its own braces, since only the outer object is closed here. The
    // returned pointer is good until its owner is destroyed.
    ParticleEmitter* Emitter(const std::string& particlesJson, Vec3 pos = {}) {
        GameObject* go = SpawnJson(R"({"name": "FX", "particles": )" + particlesJson + "}", pos);
        return go->GetComponent<ParticleEmitter>();
    }
};

// Compares x and y only. A difference in z goes unnoticed, which lets 2D results be checked
// against objects placed at any depth.
void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

// Sixty frames are one second, so the count is the rate itself: 10 x 0.5 gives 5. A negative rate
// counts as zero rather than removing particles or failing the load.
TEST_F(RenderData, EmissionRateIsRateTimesMultiplier) {
    struct Case {
        float rate, multiplier;
        int perSecond;
    } cases[] = {{10, 2, 20}, {10, 0.5f, 5}, {0, 5, 0}, {-3, 1, 0}, {7, 0, 0}};
    for (auto c : cases) {
        ParticleEmitter* e = Emitter(R"({"startLifetime": 5, "rate": )" + std::to_string(c.rate) +
                                     R"(, "emissionRateMultiplier": )" + std::to_string(c.multiplier) + "}");
        // The lifetime of 5 s outlasts this one second, so nothing has died yet and the emitted
        // and the living count must agree.
        StepFrames(60);
        EXPECT_EQ(e->EmittedCount(), c.perSecond) << c.rate << " x " << c.multiplier;
        EXPECT_EQ(e->ParticleCount(), c.perSecond) << c.rate << " x " << c.multiplier;
        // Cases share one world; the emitter goes before the next case spawns its own.
        world->Destroy(&e->Owner());
    }
}

// A start lifetime or size of zero means "emit nothing", not "emit particles that cannot be seen":
// the emitted count stays at zero too, while the emitter itself goes on playing.
TEST_F(RenderData, ZeroStartLifetimeOrSizeHidesUntilSetAgainAtRunTime) {
    struct Case {
        float life, size;
    } cases[] = {{0, 0.3f}, {1, 0}};
    for (auto c : cases) {
        ParticleEmitter* e = Emitter(R"({"rate": 30, "startLifetime": )" + std::to_string(c.life) +
                                     R"(, "startSize": )" + std::to_string(c.size) + "}");
        StepFrames(30);
        EXPECT_EQ(e->EmittedCount(), 0) << c.life << " / " << c.size;
        EXPECT_TRUE(e->IsPlaying());

        // Both fields are set, so this lifts the zero in either case.
        e->startLifetime = 1;
        e->startSize = 0.3f;
        // Half a second at 30 per second gives 15. Had the hidden half second been saved up as a
        // debt, 15 more would appear here.
        StepFrames(30);
        EXPECT_EQ(e->ParticleCount(), 15) << c.life << " / " << c.size;

        // Hiding again stops new particles; the ones in flight live out their lifetime.
        e->startLifetime = 0;
        // Six frames would have brought three more particles at this rate. Those already in flight
        // keep the lifetime of 1 s they were born with, although the field is now 0.
        StepFrames(6);
        EXPECT_EQ(e->EmittedCount(), 15);
        EXPECT_GT(e->ParticleCount(), 0);
        // Even the youngest of them is now 66 frames old, or 1.1 s, past its lifetime of 1 s.
        StepFrames(60);
        EXPECT_EQ(e->ParticleCount(), 0);
        world->Destroy(&e->Owner());
    }
}

// The bursts are listed later one first, so the result may not depend on their order in the file.
// With no rate and a lifetime of 10 s, the particle count is the sum of the bursts fired so far.
TEST_F(RenderData, BurstsFireAtTheirTimesOncePerCycle) {
    struct Case {
        bool loop;
        // Particles at 1.1 s. Looping, the first cycle's 5 + 7 = 12 are joined by the 5 of the
        // second cycle's burst at time 0, making 17; the second 7 would be due at 1.5 s. Without
        // looping it stays at 12 and playing has ended.
        int at1_1;
        bool playingAfter;
    } cases[] = {{true, 17, true}, {false, 12, false}};
    for (auto c : cases) {
        ParticleEmitter* e =
            Emitter(std::string(R"({"rate": 0, "startLifetime": 10, "duration": 1, "loop": )") +
                    (c.loop ? "true" : "false") +
                    R"(, "bursts": [{"time": 0.5, "count": 7}, {"time": 0, "count": 5}]})");
        // A burst at time 0 fires within the very first frame.
        StepFrames(1);
        EXPECT_EQ(e->ParticleCount(), 5);
        StepFrames(23);  // 0.4 s
        EXPECT_EQ(e->ParticleCount(), 5);
        StepFrames(12);  // 0.6 s
        EXPECT_EQ(e->ParticleCount(), 12);
        StepFrames(30);  // 1.1 s: a looping emitter has started its second cycle
        EXPECT_EQ(e->ParticleCount(), c.at1_1) << "loop " << c.loop;
        EXPECT_EQ(e->IsPlaying(), c.playingAfter);
        world->Destroy(&e->Owner());
    }
}

// Follows one particle while its emitter jumps and turns halfway through. At speed 1 it is at (0,
// 0.5) after 30 frames and has flown one unit after 60. In world space it carries on to (0, 1). In
// local space its (0, 1) is turned by 90 degrees to (-1, 0) and moved by (5, 0), which gives (4,
// 0).
TEST_F(RenderData, WorldParticlesStayBehindLocalOnesFollowTheEmitter) {
    struct Case {
        bool world;
        Vec3 expected;
    } cases[] = {{true, {0, 1}}, {false, {4, 0}}};
    for (auto c : cases) {
        // A cone of angle 0 and radius 0 emits straight along the emitter's up axis.
        ParticleEmitter* e = Emitter(std::string(R"({"rate": 0, "startLifetime": 5, "startSpeed": 1,
            "shape": "cone", "angle": 0, "radius": 0, "simulateInWorld": )") +
                                     (c.world ? "true" : "false") + "}");
        StepFrames(1);
        e->Emit(1);
        StepFrames(30);
        ExpectNear(e->StateAt(0).position, {0, 0.5f});
        e->Owner().transform.SetLocalPosition({5, 0, 0});
        e->Owner().transform.SetLocalRotation(90);  // up now points to -x
        StepFrames(30);
        ExpectNear(e->StateAt(0).position, c.expected);
        world->Destroy(&e->Owner());
    }
}

// Cosmetic randomness must not disturb gameplay: if particles drew from the gameplay stream, the
// number of effects on screen would change what happens in the game.
TEST_F(RenderData, ParticlesDrawFromTheCosmeticStreamOnly) {
    // These are copies, taken before the emitter exists, and they keep the old position in each
    // stream. Comparing the next values later shows whether anything was drawn in between.
    Random gameplay = world->Rng();
    Random cosmetic = world->CosmeticRng();
    ParticleEmitter* e =
        Emitter(R"({"rate": 120, "speedVariation": 0.5, "lifetimeVariation": 0.5, "shape": "circle"})");
    StepFrames(30);
    ASSERT_GT(e->ParticleCount(), 0);
    EXPECT_NE(world->CosmeticRng().Next(), cosmetic.Next());
    // Both sides advance together, so three equal values in a row show the gameplay stream was
    // left where it stood.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(world->Rng().Next(), gameplay.Next());
}

TEST_F(RenderData, ParticlesAgeFadeAndDieAtTheirLifetime) {
    ParticleEmitter* e = Emitter(R"({"rate": 0, "maxParticles": 8, "startLifetime": 0.5, "startSize": 0.4,
        "sizeOverLife": 0.5, "startColor": [1, 0.5, 0, 1], "startRotation": 90})");
    StepFrames(1);
    e->Emit(20);
    EXPECT_EQ(e->ParticleCount(), 8);  // capped at maxParticles
    // Kept to check at the end that emptying and refilling the emitter leaves its buffer in place.
    const Particle* buffer = e->Particles().data();

    StepFrames(15);  // a quarter second: half of the lifetime
    // At half of the lifetime the size has gone half the way from 0.4 to 0.4 x 0.5, which is 0.3,
    // and alpha has faded from 1 to 0.5. The colour channels keep their value. The 90 degrees from
    // the JSON come out as minus a quarter turn in radians, so the sign is turned round.
    ParticleState s = e->StateAt(0);
    EXPECT_NEAR(e->Particles()[0].age, 0.25f, 1e-4);
    EXPECT_NEAR(s.size, 0.3f, 1e-4);
    EXPECT_NEAR(s.color.a, 0.5f, 1e-4);
    EXPECT_NEAR(s.color.g, 0.5f, 1e-4);
    EXPECT_NEAR(s.rotation, -kPi / 2, 1e-5);

    // With the time scale at zero, frames pass but particles do not age.
    world->Time().scale = 0;
    StepFrames(100);
    EXPECT_NEAR(e->Particles()[0].age, 0.25f, 1e-4);
    world->Time().scale = 1;

    // The checks stand at 29 and 31 frames of age. Frame 30 would be exactly 0.5 s, where rounding
    // could decide either way.
    StepFrames(14);  // 0.483 s
    EXPECT_EQ(e->ParticleCount(), 8);
    StepFrames(2);  // 0.517 s
    EXPECT_EQ(e->ParticleCount(), 0);

    e->Emit(8);
    EXPECT_EQ(e->Particles().data(), buffer);  // the buffer is reused, not reallocated
}

// Effects come and go all the time: a new emitter takes over the room of one gone, and one given
// more room keeps the particles in flight.
TEST_F(RenderData, EmittersPassTheirRoomOnAndKeepTheirParticlesWhenItGrows) {
    // The maximum of 37 must match the reserve further down, which asks the allocator for a block
    // of the same size.
    const std::string fx = R"({"rate": 0, "maxParticles": 37, "startLifetime": 5})";
    ParticleEmitter* gone = Emitter(fx);
    StepFrames(1);
    // The room is there after one frame, before any particle was emitted.
    const Particle* room = gone->Particles().data();
    ASSERT_NE(room, nullptr);
    world->Destroy(&gone->Owner());
    // Read before the step, so that the assertion below proves the object was really freed and not
    // merely marked as destroyed.
    const uint64_t frees = world->FreeCount();
    StepFrames(1);
    (void)world->Objects();  // frees the destroyed
    ASSERT_GT(world->FreeCount(), frees);
    // The allocator would hand a freed room of that size to the next who asks: that is not us.
    std::vector<Particle> other;
    // Takes the freed block, if there is one, out of the allocator's hands. After this, an equal
    // address can only mean that the engine passed the buffer on itself.
    other.reserve(37);

    ParticleEmitter* e = Emitter(fx);
    EXPECT_EQ(e->Particles().data(), room) << "the room of the one gone";
    StepFrames(1);
    e->Emit(10);
    StepFrames(1);
    const float age = e->Particles()[0].age;
    // Raising the limit at run time takes effect by the next frame. The ten particles must move to
    // the larger buffer with their state, so their age goes on by one frame instead of starting
    // again.
    e->maxParticles = 80;
    StepFrames(1);
    EXPECT_GE(e->Particles().capacity(), 80u);
    ASSERT_EQ(e->ParticleCount(), 10);
    EXPECT_NEAR(e->Particles()[0].age, age + 1.0f / 60, 1e-4);
}

// With a minimum distance of 0 each moving frame adds a point, so the number of points tells how
// many frames the trail reaches back.
TEST_F(RenderData, TrailPointsExpireAfterTimeAndAShorterTimeDropsOlderOnes) {
    GameObject* go = SpawnJson(R"({"trail": {"time": 0.51, "minVertexDistance": 0}})");
    auto* t = go->GetComponent<TrailRenderer>();
    // The object moves before the frame is stepped, so the newest point is taken at the position
    // it still has afterwards.
    auto move = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            go->transform.Translate({0.1f, 0, 0});
            StepFrames(1);
        }
    };
    // Point 0 is the oldest and the last one is the newest.
    auto oldestAge = [&] { return t->VertexAt(0).age; };

    move(60);
    // Ages run from 0 to 30 frames, which makes 31 points. The time is 0.51 and not 0.5 so that
    // the point of exactly 30 frames is inside whatever the rounding.
    EXPECT_EQ(t->VertexCount(), 31);  // 0.5 s of frames plus the newest
    EXPECT_LE(oldestAge(), 0.51f);
    EXPECT_GT(oldestAge(), 0.45f);
    ExpectNear(t->VertexAt(t->VertexCount() - 1).position, go->transform.Position());

    t->time = 0.21f;
    move(1);
    EXPECT_LE(oldestAge(), 0.21f);
    // Ages of 0 to 12 frames fit into 0.21 s, as 12 / 60 is 0.2, so 13 points are left after a
    // single frame.
    EXPECT_EQ(t->VertexCount(), 13);

    // A time of zero empties the trail at once, without a frame in between, and moving on adds
    // nothing to it.
    t->time = 0;
    EXPECT_EQ(t->VertexCount(), 0);
    move(5);
    EXPECT_EQ(t->VertexCount(), 0);

    t->time = 0.5f;
    move(3);
    // Just the three new frames: points dropped earlier do not come back when the time grows.
    EXPECT_EQ(t->VertexCount(), 3);
}

// Points are scaled first, then rotated, then moved. Local (0, 1) with scale (2, 3) becomes (0,
// 3), turned by 90 degrees (-3, 0), and from an object at x = 10 it lands on (7, 0).
TEST_F(RenderData, LineWorldPointsFollowRotationAndScale) {
    struct Case {
        float rot;
        Vec3 scale;
        Vec3 local, world;
    } cases[] = {
        {0, {1, 1, 1}, {1, 0}, {11, 0}},      {90, {1, 1, 1}, {1, 0}, {10, 1}},
        {90, {2, 3, 1}, {1, 0}, {10, 2}},     {90, {2, 3, 1}, {0, 1}, {7, 0}},
        {180, {0.5f, 1, 1}, {2, 2}, {9, -2}},
    };
    GameObject* go = SpawnJson(R"({"line": {"points": [[0, 0], [1, 0]], "width": 0.3}})", {10, 0, 0});
    auto* line = go->GetComponent<LineRenderer>();
    // Reused for all cases. The size check below shows that WorldPoints replaces the content
    // instead of adding to it.
    std::vector<Vec3> out;
    for (auto c : cases) {
        go->transform.SetLocalRotation(c.rot);
        go->transform.SetLocalScale(c.scale);
        line->SetPoint(1, c.local);
        ExpectNear(line->WorldPoint(1), c.world);
        line->WorldPoints(out);
        ASSERT_EQ(out.size(), 2u);
        // The first point is the local origin, which neither rotation nor scale can move.
        ExpectNear(out[0], {10, 0});
        ExpectNear(out[1], c.world);
    }
}

TEST_F(RenderData, CameraScreenAndWorldRoundTrip) {
    // The orthographic size is half the height of the view, so 960 pixels show 10 units and half
    // the width is 5 x 540 / 960 = 2.8125 units. Screen y runs down and world y up: pixel (0, 0)
    // is at the height -2 + 5 = 3.
    world->SetScreenSize({540, 960});
    GameObject* go = SpawnJson(R"({"camera": {"orthographicSize": 5}})", {3, -2, 0});
    auto* cam = go->GetComponent<Camera>();
    ExpectNear(cam->ScreenToWorld({270, 480}), {3, -2});
    ExpectNear(cam->ScreenToWorld({0, 0}), {3 - 5 * 540.0f / 960.0f, 3});
    ExpectNear(cam->ScreenToWorld({540, 960}), {3 + 5 * 540.0f / 960.0f, -7});
    // The last pixel lies outside the screen on purpose: the conversion must not clamp.
    for (Vec2 px : {Vec2{0, 0}, Vec2{12.5f, 900}, Vec2{540, 1}, Vec2{-40, 2000}}) {
        Vec2 back = cam->WorldToScreen(cam->ScreenToWorld(px));
        EXPECT_NEAR(back.x, px.x, 1e-3);
        EXPECT_NEAR(back.y, px.y, 1e-3);
    }
    Vec3 w{-1.25f, 4.5f, 0};
    ExpectNear(cam->ScreenToWorld(cam->WorldToScreen(w)), w);
}

TEST_F(RenderData, SpawnCopiesDescribedFieldsButNotLiveState) {
    GameObject* src = SpawnJson(R"({
        "sprite": {"shape": "ships/scout", "color": [1, 0.5, 0.2, 1], "size": [1.2, 1.4], "order": 10},
        "particles": {"rate": 60, "bursts": [{"time": 0.25, "count": 4}], "simulateInWorld": true},
        "trail": {"time": 2, "minVertexDistance": 0},
        "line": {"points": [[0, 0], [0, 3]]}})");
    auto* e = src->GetComponent<ParticleEmitter>();
    auto* t = src->GetComponent<TrailRenderer>();
    for (int i = 0; i < 20; ++i) {
        src->transform.Translate({0, 0.2f, 0});
        StepFrames(1);
    }
    // Changed after loading: the copy must take the values the source has now, not those in its
    // JSON.
    e->startLifetime = 0.3f;
    e->startColor = {0, 1, 0.8f, 1};
    ASSERT_GT(e->ParticleCount(), 0);
    ASSERT_GT(t->VertexCount(), 2);

    // Described fields come across, including the list of bursts and the points of the line.
    // Living particles, the emitted count and trail points stay with the source, so the copy
    // starts empty.
    GameObject* copy = world->Spawn(src, {0, 0, 0});
    auto* s2 = copy->GetComponent<SpriteRenderer>();
    EXPECT_EQ(s2->shape, "ships/scout");
    EXPECT_EQ(s2->color, (Rgba{1, 0.5f, 0.2f, 1}));
    EXPECT_EQ(s2->size, (Vec2{1.2f, 1.4f}));
    EXPECT_EQ(s2->order, 10);
    auto* e2 = copy->GetComponent<ParticleEmitter>();
    EXPECT_FLOAT_EQ(e2->startLifetime, 0.3f);
    EXPECT_EQ(e2->startColor, (Rgba{0, 1, 0.8f, 1}));
    ASSERT_EQ(e2->bursts.size(), 1u);
    EXPECT_EQ(e2->bursts[0].count, 4);
    EXPECT_TRUE(e2->simulateInWorld);
    EXPECT_EQ(e2->ParticleCount(), 0);
    EXPECT_EQ(e2->EmittedCount(), 0);
    auto* t2 = copy->GetComponent<TrailRenderer>();
    EXPECT_FLOAT_EQ(t2->time, 2);
    EXPECT_EQ(t2->VertexCount(), 0);
    EXPECT_EQ(copy->GetComponent<LineRenderer>()->points, (PooledVector<Vec3>{{0, 0, 0}, {0, 3, 0}}));
}

// In turn: an unknown key, a negative count, a time that is not a number, a fractional count, and
// an object where a list is expected.
TEST_F(RenderData, BadBurstsAreLoadErrors) {
    for (const char* bad : {R"([{"time": 0, "cnt": 3}])", R"([{"time": 0, "count": -1}])",
                            R"([{"time": "soon", "count": 1}])", R"([{"count": 2.5}])", R"({"time": 0})"}) {
        EXPECT_THROW(SpawnJson(std::string(R"({"particles": {"bursts": )") + bad + "}}"), DataError) << bad;
    }
}

// Sprites and lines share one sequence. B comes first with order -1; A, C and D tie at 5 and keep
// the order in which they were created. E is disabled and F inactive, so neither is listed.
TEST_F(RenderData, DrawListSortsByOrderThenCreationAndSkipsHidden) {
    SpawnJson(R"({"name": "A", "sprite": {"shape": "s", "order": 5}})");
    SpawnJson(R"({"name": "B", "sprite": {"shape": "s", "order": -1}})");
    SpawnJson(R"({"name": "C", "sprite": {"shape": "s", "order": 5},
                                  "children": [{"name": "D", "line": {"points": [[0, 0], [1, 1]], "order": 5}}]})");
    GameObject* hidden = SpawnJson(R"({"name": "E", "sprite": {"shape": "s"}})");
    GameObject* inactive = SpawnJson(R"({"name": "F", "sprite": {"shape": "s"}})");
    SpawnJson(R"({"name": "G", "sprite": {"shape": ""}, "particles": {"rate": 0}})");  // nothing to show
    hidden->GetComponent<SpriteRenderer>()->SetEnabled(false);
    inactive->SetActive(false);
    StepFrames(1);

    DrawList list;
    list.Collect(*world);
    std::vector<std::string> names;
    for (const DrawItem& it : list.Items()) {
        // An item points either to a sprite or to a line. The casts give both branches one type,
        // and an item with neither would fail the next assertion.
        Component* comp = it.sprite ? static_cast<Component*>(it.sprite) : static_cast<Component*>(it.line);
        ASSERT_NE(comp, nullptr);
        names.push_back(comp->Owner().Name());
    }
    // Spawning adds "(Clone)" to the root's name but not to its children, hence the plain "D".
    EXPECT_EQ(names, (std::vector<std::string>{"B(Clone)", "A(Clone)", "C(Clone)", "D"}));
}

// The list is kept from frame to frame: newcomers join in their place, the destroyed leave, and a
// changed order is seen at once; ties stay in creation order.
TEST_F(RenderData, KeptDrawListFollowsSpawnsDestroysAndOrderChanges) {
    GameObject* a = SpawnJson(R"({"name": "A", "sprite": {"shape": "s", "order": 5}})");
    GameObject* b = SpawnJson(R"({"name": "B", "sprite": {"shape": "s", "order": 5}})");
    DrawList list;
    // Collects anew into the same list at each call, since what is tested is how a kept list
    // catches up with the world.
    auto names = [&] {
        list.Collect(*world);
        std::string out;
        for (const DrawItem& it : list.Items())
            out += (it.sprite ? it.sprite->Owner() : it.line->Owner()).Name() + " ";
        return out;
    };
    EXPECT_EQ(names(), "A(Clone) B(Clone) ");
    SpawnJson(R"({"name": "C", "sprite": {"shape": "s", "order": 1}})");
    SpawnJson(R"({"name": "D", "sprite": {"shape": "s", "order": 5}})");
    EXPECT_EQ(names(), "C(Clone) A(Clone) B(Clone) D(Clone) ");
    // A plain field write that tells nobody, so the list has to find the new order by itself on
    // the next collect.
    a->GetComponent<SpriteRenderer>()->order = 9;
    EXPECT_EQ(names(), "C(Clone) B(Clone) D(Clone) A(Clone) ");
    a->GetComponent<SpriteRenderer>()->order = 5;  // back among its equals, in creation order
    EXPECT_EQ(names(), "C(Clone) A(Clone) B(Clone) D(Clone) ");
    world->Destroy(b);
    StepFrames(1);
    EXPECT_EQ(names(), "C(Clone) A(Clone) D(Clone) ");
    // A sprite added to an early object later still sorts by its object's creation.
    SpawnJson(R"({"name": "E", "line": {"points": [[0, 0], [1, 1]], "order": 5}})");
    // This line is newer than both D and E, yet it must come right after A's sprite: ties go by
    // the age of the object, not of the component.
    a->AddComponent<LineRenderer>()->points = {{0, 0, 0}, {1, 1, 0}};
    a->GetComponents<LineRenderer>()[0]->order = 5;
    EXPECT_EQ(names(), "C(Clone) A(Clone) A(Clone) D(Clone) E(Clone) ");
}

}  // namespace
