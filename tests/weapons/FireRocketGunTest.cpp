// The fire gun and the rocket gun: a template chosen by level from the centre barrel, and a shot sound.
#include "core/Orientation.h"
#include "core/Random.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "weapons/FireGun.h"
#include "weapons/GunFixture.h"
#include "weapons/RocketGun.h"

namespace {

// Checks which shots the fire gun and the rocket gun spawn at levels 0 to 9, how long they then
// reload, and how their shot sound behaves. ReadyGun builds a new world with a gun that has found
// its barrels but not fired yet, so the next StepPhysics(1) brings the first volley. Volley then
// empties the fixture's shot list, checks position and rotation, and returns the names. The sound
// tests copy the world's random generator before a tick and draw from the copy to foretell the
// pitch.
class FireRocketGunTest : public GunFixture {
protected:
    // MakeWorld comes first because the templates, clip and ship added after it belong to the new
    // world. Level and multiplier go into the store before the gun is spawned, so they are there
    // when it reads them.
    template <class G>
    G* ReadyGun(const char* text, int level, const std::string& fields = "", bool withSource = false) {
        MakeWorld("");
        AddAllShots();
        world->Audio().AddClip("whoosh", std::vector<float>(4410, 0.1f), 44100);
        SetLevel(level);
        store->SetFloat("FirerateMultiplier", 0.8f);
        SpawnShip();
        std::string gunText = text;
        // Position 1 is just behind the opening brace, so the audio block becomes a field of the
        // gun object itself, beside its name and components.
        if (withSource) gunText.insert(1, R"("audio": {}, )");
        auto* gun = SpawnGun(gunText.c_str(), 0.3f, fields)->template GetComponent<G>();
        Press();
        StepFrames(1);  // the lookup comes after this frame's physics tick
        return gun;
    }
    // The names of one volley, all at B0 flying straight up.
    std::vector<std::string> Volley() {
        auto shots = TakeShots();
        for (auto* s : shots) {
            EXPECT_TRUE(hd::PositionsEqual(s->transform.Position(), kB0)) << s->Name();
            EXPECT_FLOAT_EQ(s->transform.Rotation(), 0) << s->Name();
        }
        return Names(shots);
    }
};

TEST_F(FireRocketGunTest, FireGunTemplatesAndPeriodOfEveryLevel) {
    using V = std::vector<std::string>;
    struct Row {
        int level;
        float factor;
        V shots;
    } rows[] = {
        {0, 1, {"Flame(Clone)"}},
        {1, 1, {"FF2(Clone)"}},
        {2, 0.87f, {"FF2(Clone)"}},
        {3, 0.87f, {"FF2(Clone)", "FS1(Clone)"}},
        {4, 0.87f, {"FF3(Clone)", "FS1(Clone)"}},
        {5, 0.77f, {"FF3(Clone)", "FS1(Clone)"}},
        {6, 0.77f, {"FF3(Clone)", "FS2(Clone)"}},
        {7, 0.77f, {"FF4(Clone)", "FS2(Clone)"}},
        {8, 0.77f, {"FF4(Clone)", "FS3(Clone)"}},
        {9, 0.77f, {"FCold(Clone)", "FS3(Clone)"}},
    };
    for (const Row& r : rows) {
        auto* gun = ReadyGun<game::FireGun>(kFireGun, r.level);
        StepPhysics(1);
        EXPECT_EQ(Volley(), r.shots) << r.level;
        // The volley has just set the countdown and no frame tick has lowered it, so it still
        // holds the whole period: at level 2, 0.3 * 0.8 * 0.87 = 0.2088 s.
        EXPECT_NEAR(gun->reloadFire, 0.3f * 0.8f * r.factor, 1e-6) << r.level;
    }
}

TEST_F(FireRocketGunTest, RocketGunTemplateAndPeriodOfEveryLevel) {
    // Levels 5 and 6 share a rocket, and so do 7 and 8. There only the period tells them apart:
    // 0.24 s against 0.2184 s, then 0.2184 s against 0.1968 s.
    struct Row {
        int level;
        float factor;
        const char* rocket;
    } rows[] = {{0, 1, "R1"}, {1, 1, "R2"},     {2, 1, "R3"},     {3, 1, "R4"},     {4, 1, "R5"},
                {5, 1, "R6"}, {6, 0.91f, "R6"}, {7, 0.91f, "R7"}, {8, 0.82f, "R7"}, {9, 0.82f, "R8"}};
    for (const Row& r : rows) {
        auto* gun = ReadyGun<game::RocketGun>(kRocketGun, r.level);
        StepPhysics(1);
        EXPECT_EQ(Volley(), std::vector<std::string>{std::string(r.rocket) + "(Clone)"}) << r.level;
        EXPECT_NEAR(gun->reloadFire, 0.3f * 0.8f * r.factor, 1e-6) << r.level;
    }
}

// A bad level spawns nothing and keeps the countdown, but the sound still plays on every pass.
TEST_F(FireRocketGunTest, OutOfRangeLevelsLogAndStillSoundEveryHeldTick) {
    // Starts with a comma because SpawnGun appends it right after the firerate value.
    const std::string sound = R"(, "sound": "whoosh", "shot": "#", "pitchMinMax": [0.8, 1.2])";
    for (int level : {-1, 10}) {
        for (int which = 0; which < 2; ++which) {
            hd::AudioSource* source = nullptr;
            float* countdown = nullptr;
            if (which == 0) {
                auto* gun = ReadyGun<game::FireGun>(kFireGun, 0, sound, true);
                gun->gunLevel = level;  // stored levels are read in range; the field can still be set
                source = gun->shot.Get();
                countdown = &gun->reloadFire;
            } else {
                auto* gun = ReadyGun<game::RocketGun>(kRocketGun, 0, sound, true);
                gun->gunLevel = level;
                source = gun->shot.Get();
                countdown = &gun->reloadFire;
            }
            ASSERT_NE(source, nullptr);
            const float before = *countdown;
            for (int tick = 0; tick < 3; ++tick) {
                // A copy, so drawing from it does not advance the world's generator. It is taken
                // anew before each tick, and the match needs the pitch to be the first number
                // drawn in that tick.
                hd::Random replay = world->Rng();
                StepPhysics(1);
                EXPECT_FLOAT_EQ(source->pitch, replay.RandomFloat(0.8f, 1.2f)) << level << " gun " << which;
                EXPECT_TRUE(source->IsPlaying()) << level << " gun " << which;
            }
            EXPECT_EQ(world->Log().Count("Error Fire"), 3) << level << " gun " << which;
            EXPECT_EQ(CountShots(), 0) << level << " gun " << which;
            EXPECT_EQ(*countdown, before) << level << " gun " << which;
        }
    }
}

TEST_F(FireRocketGunTest, BothSoundAfterAVolleyWithADrawnPitch) {
    const std::string sound = R"(, "sound": "whoosh", "shot": "#", "pitchMinMax": [0.8, 1.2])";
    auto* fire = ReadyGun<game::FireGun>(kFireGun, 3, sound, true);
    hd::Random replay = world->Rng();
    StepPhysics(1);
    EXPECT_EQ(CountShots(), 2);
    EXPECT_FLOAT_EQ(fire->shot->pitch, replay.RandomFloat(0.8f, 1.2f));
    EXPECT_TRUE(fire->shot->IsPlaying());
    auto* rocket = ReadyGun<game::RocketGun>(kRocketGun, 3, sound, true);
    // ReadyGun has made another world, so the copy must come from that world's generator.
    replay = world->Rng();
    StepPhysics(1);
    EXPECT_EQ(CountShots(), 1);
    EXPECT_FLOAT_EQ(rocket->shot->pitch, replay.RandomFloat(0.8f, 1.2f));
    EXPECT_TRUE(rocket->shot->IsPlaying());
}

}  // namespace
