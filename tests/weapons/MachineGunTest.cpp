/*
 * Checks how the machine gun turns a stored level, a firerate multiplier and random draws into a
 * period, a shot kind, a barrel and an aim. Levels go into the store before the gun is spawned,
 * then the world is stepped and what appeared is compared with a table or a replay. A replay
 * copies the world's generator just before a step and makes the same calls in the gun's own order,
 * so an added, dropped or reordered draw shows as a mismatch. The last two tests carry that
 * sequence on to the optional shot sound.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

#include "core/Orientation.h"
#include "core/Random.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "weapons/GunFixture.h"
#include "weapons/MachineGun.h"

namespace {

class MachineGunTest : public GunFixture {
protected:
    void SetUp() override {
        GunFixture::SetUp();
        AddAllShots();
    }
    // A fast-firing gun that already holds its barrels, the pointer held.
    game::MachineGun* ReadyGun(float spreadAngle = 40, const std::string& fields = "",
                               const std::string& gunText = kMachineGun) {
        // The one frame at the end lets the gun find its barrels, so callers measure from the next
        // step on. The 0.0001 s period runs out within a frame, which is why loops can expect one
        // shot per frame. `fields` is pasted straight after the spread and must be empty or start
        // with a comma.
        SpawnShip();
        auto* gun =
            SpawnGun(gunText.c_str(), 0.0001f, R"(, "spreadAngle": )" + std::to_string(spreadAngle) + fields)
                ->GetComponent<game::MachineGun>();
        Press();
        StepFrames(1);
        return gun;
    }
    // Lateral aim component of a shot flying along normalized (x, 180).
    static float Lateral(const hd::GameObject* shot) {
        // Dividing by up.y cancels the normalization: an aim of (40, 180) gives an up of about
        // (0.217, 0.976), and 0.217 / 0.976 x 180 is 40 again. A shot flying level would divide by
        // zero.
        hd::Vec3 up = shot->transform.Up();
        return up.x / up.y * 180.0f;
    }
};

TEST_F(MachineGunTest, StartStepAppliesTheMultiplierAndTheLevelTable) {
    struct Row {
        int level;
        // Scales the period, so smaller means faster: level 5 expects 0.1 x 0.8 x 0.71 = 0.0568 s.
        float factor;
        int fast, hard, freeze;
    } rows[] = {{0, 1, 0, 0, 0},         {1, 0.91f, 0, 0, 0},    {2, 0.83f, 6, 0, 0},
                {3, 0.77f, 6, 6, 0},     {4, 0.77f, 12, 12, 0},  {5, 0.71f, 12, 12, 6},
                {6, 0.66f, 12, 12, 12},  {7, 0.66f, 18, 18, 12}, {8, 0.625f, 18, 18, 18},
                {9, 0.625f, 18, 18, 18}, {-1, 1, 0, 0, 0},       {12, 0.625f, 18, 18, 18}};
    for (const Row& r : rows) {
        // The whole log is compared below, so each row needs a world whose log holds the lines of
        // one gun only.
        MakeWorld("");
        AddAllShots();
        SetLevel(r.level);
        store->SetFloat("FirerateMultiplier", 0.8f);
        auto* gun = SpawnGun(kMachineGun, 0.1f)->GetComponent<game::MachineGun>();
        StepFrames(1);
        // A stored level out of range plays as the nearest one, and says so.
        const int played = std::clamp(r.level, 0, 9);
        EXPECT_EQ(gun->gunLevel, played);
        EXPECT_NEAR(gun->firerate, 0.1f * 0.8f * r.factor, 1e-6) << r.level;
        EXPECT_EQ(gun->chanceSpeedBullet, r.fast) << r.level;
        EXPECT_EQ(gun->chanceHardBullet, r.hard) << r.level;
        EXPECT_EQ(gun->chanceFreezeBullet, r.freeze) << r.level;
        std::vector<std::string> log;
        // Order counts here: the range notice comes before the level line. Level 12 expects two
        // lines, the second being 9, while a level in range expects its own number alone.
        if (played != r.level)
            log.push_back("saved key \"WeaponUpgrade\" holds " + std::to_string(r.level) +
                          ", outside 0..9; read as " + std::to_string(played));
        log.push_back(std::to_string(played));
        EXPECT_EQ(world->Log().Lines(), log) << r.level;
    }
}

TEST_F(MachineGunTest, WithoutTheMultiplierKeyTheTemplatePeriodStands) {
    // With no multiplier stored the period must stay at 0.1, not collapse to zero.
    auto* gun = SpawnGun(kMachineGun, 0.1f)->GetComponent<game::MachineGun>();
    StepFrames(1);
    EXPECT_FLOAT_EQ(gun->firerate, 0.1f);
    EXPECT_TRUE(Logged("0"));
}

// Each shot replayed on a copy of the generator: select, then the barrel, then the aim.
TEST_F(MachineGunTest, DrawBandsAreInclusiveAndTheDrawsComeInOrder) {
    struct Band {
        int level;
        // Limits are cumulative: level 5 gives fast 0..12, hard 13..24 and freeze 25..30. Draws
        // start at 0, so no draw can satisfy a limit of -1.
        int fastTo, hardTo, freezeTo;  // last draw of each band, -1 for none
        const char* fallback;
    } bands[] = {{0, -1, -1, -1, "Basic"},
                 {2, 6, -1, -1, "Basic"},
                 {5, 12, 24, 30, "Basic"},
                 {9, 18, 36, 54, "Annih"}};
    const std::array<hd::Vec3, 3> barrels{kB0, kB1, kB2};
    const float spread = 40;
    for (const Band& b : bands) {
        MakeWorld("", 77 + b.level);
        AddAllShots();
        SetLevel(b.level);
        game::MachineGun* gun = ReadyGun(spread);
        std::set<int> seen;
        std::map<std::string, int> kinds;
        for (int i = 0; i < 1500; ++i) {
            // Copied by value before the step, so the copy and the gun start from the same state.
            // A new copy each round keeps one mismatch from upsetting the rounds after it.
            hd::Random replay = world->Rng();
            StepFrames(1);
            auto shots = TakeShots();
            ASSERT_EQ(shots.size(), 1u);
            hd::GameObject* shot = shots[0];
            const int select = replay.RandomInt(0, 100);
            seen.insert(select);
            EXPECT_EQ(gun->select, select);
            // The first limit that holds wins. At level 2 draw 6 is still Fast, while 7 fails all
            // three tests and becomes Basic.
            std::string want = select <= b.fastTo     ? "Fast"
                               : select <= b.hardTo   ? "Hard"
                               : select <= b.freezeTo ? "Freeze"
                                                      : b.fallback;
            ASSERT_EQ(shot->Name(), want + "(Clone)") << "level " << b.level << " draw " << select;
            ++kinds[want];
            const hd::Vec3 at = barrels[static_cast<size_t>(replay.RandomInt(0, 3))];
            EXPECT_TRUE(hd::PositionsEqual(shot->transform.Position(), at));
            float x = 0;
            // Fast and Annih aim within half the spread, here -20..20, the other two within
            // -40..40. Hard makes no aim draw, so x stays 0.
            if (want == "Fast" || want == "Annih") x = replay.RandomFloat(-0.5f * spread, 0.5f * spread);
            if (want == "Freeze" || want == "Basic") x = replay.RandomFloat(-spread, spread);
            EXPECT_NEAR(Lateral(shot), x, 1e-3) << want;
            world->Destroy(shot);
        }
        // The upper bound of 100 is exclusive, leaving 0..99. Over 1500 shots each value is
        // expected about 15 times.
        EXPECT_EQ(seen.size(), 100u) << "every draw, band edges included";
        EXPECT_EQ(kinds.count("Basic"), b.level == 9 ? 0u : 1u) << b.level;
    }
}

TEST_F(MachineGunTest, TheHardShotFliesStraightUpWhateverTheSpread) {
    for (float spread : {0.0f, 14.0f, -30.0f, 5000.0f}) {
        MakeWorld("");
        AddAllShots();
        SetLevel(4);  // hard on draws 13..24
        ReadyGun(spread);
        int hard = 0;
        for (int i = 0; i < 200; ++i) {
            StepFrames(1);
            for (hd::GameObject* shot : TakeShots()) {
                // The other kinds do lean with the spread. Hard takes 12 draws in 100, so 200
                // frames should bring about 24 of them.
                if (shot->Name() != "Hard(Clone)") continue;
                ++hard;
                hd::Vec3 up = shot->transform.Up();
                EXPECT_NEAR(up.x, 0, 1e-6) << spread;
                EXPECT_NEAR(up.y, 1, 1e-6) << spread;
            }
        }
        // Keeps the test from passing when no hard shot was ever examined.
        EXPECT_GT(hard, 0) << spread;
    }
}

TEST_F(MachineGunTest, TheShotSoundPlaysAfterTheVolleyWithADrawnPitch) {
    world->Audio().AddClip("pew", std::vector<float>(4410, 0.1f), 44100);
    std::string withSource = kMachineGun;
    // Index 1 lies just behind the opening brace, so the audio source becomes the first member of
    // the gun's object.
    withSource.insert(1, R"("audio": {}, )");
    auto* gun = ReadyGun(40, R"(, "sound": "pew", "shot": "#", "pitchMinMax": [0.7, 1.3])", withSource);
    auto* source = gun->shot.Get();
    ASSERT_NE(source, nullptr);
    for (int i = 0; i < 5; ++i) {
        hd::Random replay = world->Rng();
        StepPhysics(1);
        ASSERT_EQ(CountShots(), 1);
        // Pitch is the fourth draw, so the select, barrel and aim draws must be used up first,
        // with the same ranges as the gun's.
        replay.RandomInt(0, 100);
        replay.RandomInt(0, 3);
        replay.RandomFloat(-40, 40);  // level 0: every shot is the default one
        EXPECT_FLOAT_EQ(source->pitch, replay.RandomFloat(0.7f, 1.3f));
        EXPECT_TRUE(source->IsPlaying());
        // The frame lets the short reload run out, and taking the shots brings the count back to
        // zero for the next round.
        StepFrames(1);
        TakeShots();
    }
}

TEST_F(MachineGunTest, AMissingSourceIsSkippedAndDrawsNoPitch) {
    ReadyGun(40, R"(, "sound": "pew", "pitchMinMax": [0.7, 1.3])");
    hd::Random replay = world->Rng();
    StepPhysics(1);
    ASSERT_EQ(CountShots(), 1);
    replay.RandomInt(0, 100);
    replay.RandomInt(0, 3);
    replay.RandomFloat(-40, 40);
    // Equal next values mean both generators advanced equally far: three draws, and no fourth for
    // a pitch.
    EXPECT_EQ(world->Rng().Next(), replay.Next());
}

}  // namespace
