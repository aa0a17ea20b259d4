/*
 * Tests for small effect components, each attached through JSON to a spawned object. They adjust
 * emitter or trail values, or remove another object by name, and the tests read the result back
 * from the components or the world. Settings go into the store before spawning, because the preset
 * test reads its values without stepping a frame.
 */
#include <cmath>
#include <string>

#include "TestWorld.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/TrailRenderer.h"
#include "engine/store/SettingsStore.h"

namespace {

class EffectHelpersTest : public TestWorld {};

TEST_F(EffectHelpersTest, GraphicPresetScalesEmissionAndTrailLength) {
    struct Case {
        int preset;  // -1: no key
        float rate, trail;
        bool error;
    };
    // Starting from rate 10 and trail time 1, preset 0 halves both and preset 2 gives 20 and 1.3.
    // The unknown preset 7 leaves them unchanged, like 1, but logs an error.
    for (Case c : {Case{-1, 10, 1, false}, Case{0, 5, 0.5f, false}, Case{1, 10, 1, false},
                   Case{2, 20, 1.3f, false}, Case{7, 10, 1, true}}) {
        MakeWorld("");
        if (c.preset >= 0) store->SetInt("GraphicPreset", c.preset);
        auto* ps = SpawnJson(R"({"particles": {"emissionRateMultiplier": 10},
            "components": [{"class": "OptimizePT"}]})")
                       ->GetComponent<hd::ParticleEmitter>();
        auto* tr =
            SpawnJson(R"({"trail": {"time": 1}, "components": [{"class": "OptimizePT", "trail": true}]})")
                ->GetComponent<hd::TrailRenderer>();
        EXPECT_FLOAT_EQ(ps->emissionRateMultiplier, c.rate) << c.preset;
        EXPECT_FLOAT_EQ(tr->time, c.trail) << c.preset;
        EXPECT_EQ(Logged("Error Graphic"), c.error) << c.preset;
    }
}

TEST_F(EffectHelpersTest, SilencedEmitterShowsNothingNew) {
    auto* ps = SpawnJson(R"({"particles": {"startLifetime": 2, "rate": 100},
        "components": [{"class": "PS0Life"}]})")
                   ->GetComponent<hd::ParticleEmitter>();
    StepFrames(30);
    EXPECT_EQ(ps->startLifetime, 0);
    EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST_F(EffectHelpersTest, FollowerTakesTheParentsScaleAndTheObjectsTurn) {
    hd::GameObject* root = SpawnJson(R"({"name": "Body", "scale": [2, 2, 1], "children": [
        {"name": "Fx", "rotation": 90, "particles": {"startSize": 0.3},
         "components": [{"class": "PSOpti"}]}]})");
    StepFrames(1);
    auto* ps = root->FindChild("Fx")->GetComponent<hd::ParticleEmitter>();
    // 0.3 times the parent's scale of 2.
    EXPECT_FLOAT_EQ(ps->startSize, 0.6f);
    EXPECT_FLOAT_EQ(ps->startRotation, 90);
    ps->Emit(1);
    // Degrees become radians with the sign flipped: 90 gives -π/2.
    EXPECT_NEAR(ps->Particles().back().rotation, -M_PI / 2, 1e-5);
    root->transform.SetLocalScale({0.5f, 0.5f, 1});  // followed every frame, from the size at start
    StepFrames(1);
    // 0.3 * 0.5; scaling the current 0.6 again would give 0.3.
    EXPECT_FLOAT_EQ(ps->startSize, 0.15f);
}

TEST_F(EffectHelpersTest, RemoverTakesTheNamedObjectAtItsStartOnly) {
    world->CreateObject("OldFlash");
    SpawnJson(R"({"name": "NewFlash", "components": [{"class": "FindAndDestroy", "name": "OldFlash"}]})");
    // A name that matches nothing must leave the other objects alone.
    SpawnJson(R"({"name": "Other", "components": [{"class": "FindAndDestroy", "name": "Nobody"}]})");
    StepFrames(2);
    EXPECT_EQ(world->Find("OldFlash"), nullptr);
    EXPECT_NE(world->Find("NewFlash(Clone)"), nullptr);
    world->CreateObject("OldFlash");  // comes later: stays
    // NewFlash still exists here, so a search repeated every frame would remove this second
    // OldFlash.
    StepFrames(2);
    EXPECT_NE(world->Find("OldFlash"), nullptr);
}

}  // namespace
