/*
 * Drives the audio manager and its helper components through whole frames of a test world and
 * checks the outcome in the mixer, the settings store and the null backend. The fixture fills each
 * new world with mixer snapshots and clips, then spawns a manager whose music child starts silent.
 * Music starters choose the clip and the fade step, and the manager applies that step on the
 * frames that follow. The saved "Ambient" switch, the mixer and the static instance pointers are
 * shared by these parts, so a test sets the switch before it spawns the manager or starter that
 * reads it.
 */
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullBackend.h"
#include "level/SceneManager.h"
#include "presentation/AudioManager.h"
#include "presentation/SoundSpawn.h"
#include "presentation/SpawnAudio.h"

using game::AudioManager;
using json = nlohmann::json;

// A mixer whose snapshots are in another order than the manager's list (the manager names
// them), theme clips "theme0".."theme8" and an effect clip.
class AudioManagerTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        Prepare();
    }
    void Prepare() {
        Mixer().Configure(json::parse(R"({"snapshots": [
            {"name": "Normal"},
            {"name": "Death", "groups": {"Ambient": {"volume": -10, "lowpass": 500}}},
            {"name": "SlowMotion", "groups": {"Ambient": {"volume": -3, "lowpass": 900}}},
            {"name": "Victory", "groups": {"Sounds": {"volume": -10}}}]})"));
        for (int i = 0; i < 9; ++i)
            world->Audio().AddClip("theme" + std::to_string(i), std::vector<float>(100, 0.0f), 100);
        world->Audio().AddClip("blip", std::vector<float>(50, 0.0f), 100);
    }
    // A new world comes with an unconfigured audio system, so the snapshots and clips have to be
    // put in again. Pointers into the earlier world must not be used after this call.
    void Restart(uint64_t seed) {
        MakeWorld("", seed);
        Prepare();
    }
    hd::AudioMixer& Mixer() { return world->Audio().Mixer(); }
    hd::NullBackend& Null() { return dynamic_cast<hd::NullBackend&>(world->Audio().Backend()); }
    float Param(const char* name) {
        // 999 matches no volume expected here, so a lookup that fails cannot pass as a real value.
        float v = 999;
        EXPECT_TRUE(Mixer().GetFloat(name, &v)) << name;
        return v;
    }
    float AmbientGroupDb() { return Mixer().GroupVolumeDb(Mixer().GroupIndex("Ambient")); }

    // `extra` is pasted directly behind the last field of the component, so it must bring its own
    // leading comma. "#Music" refers to the child spawned along with the manager; its source
    // starts at volume 0, which makes a fade-in measurable from zero. Spawned objects get
    // "(Clone)" added to `name`, which matters when they are looked up later.
    AudioManager* Manager(const std::string& extra = "", const std::string& name = "AudioManager") {
        return SpawnJson(R"({"name": ")" + name + R"(", "components": [{"class": "AudioManager",
                "snapshots": ["Normal", "SlowMotion", "Unused", "Death", "Victory"],
                "ambientAudio": ["theme0", "theme1", "theme2", "theme3", "theme4", "theme5", "theme6",
                                 "theme7", "theme8"],
                "backgroundMusic": "#Music")" +
                         extra + R"(}],
              "children": [{"name": "Music", "audio": {"volume": 0, "loop": true, "output": "Ambient"}}]})")
            ->GetComponent<AudioManager>();
    }
    hd::AudioSource* Music(AudioManager* m) { return m->backgroundMusic.Get(); }
    // `delay` is in seconds and `speed` is the volume step per frame that the starter hands to the
    // manager. Type 0 asks for ordinary level music and type 1 for boss music.
    hd::GameObject* SpawnAudioObject(int type, float delay, float speed = 0.01f) {
        return SpawnJson(R"({"name": "MusicStarter", "components": [{"class": "SpawnAudio", "type": )" +
                         std::to_string(type) + R"(, "invokeSpawn": )" + std::to_string(delay) +
                         R"(, "increasingSoundSpeed": )" + std::to_string(speed) + "}]}");
    }
    // A director whose lifecycle does not run here; only its boss theme is read.
    void FakeDirector(int bossTheme) {
        auto* sm = AddTemplate("test/Director", R"({"components": [{"class": "SceneManager"}]})")
                       ->GetComponent<game::SceneManager>();
        // The boss starter looks up its theme through the static instance, so setting the pointer
        // by hand is enough.
        sm->bossThemeID = bossTheme;
        game::SceneManager::instance = sm;
    }
};

TEST_F(AudioManagerTest, AmbientVolumeFollowsTheSavedSwitchAtCreation) {
    struct Case {
        int ambient;  // -1: absent
        float dB;
    };
    // At creation only a stored 1 means on. A 0, a missing key and even a 2 all mute the group to
    // -80 dB, unlike the toggle, which takes any non-zero value as on.
    for (const Case& c : {Case{1, 0.0f}, Case{0, -80.0f}, Case{-1, -80.0f}, Case{2, -80.0f}}) {
        Restart(1);
        if (c.ambient >= 0) store->SetInt("Ambient", c.ambient);
        // Starts from a level that is neither result, so both 0 and -80 dB must really have been
        // written by the manager.
        Mixer().SetFloat("AmbientVolume", -20);
        Manager();
        EXPECT_EQ(Param("AmbientVolume"), c.dB) << c.ambient;
    }
}

TEST_F(AudioManagerTest, ToggleAmbientFlipsVolumeAndSwitchAndSaves) {
    store->SetInt("Ambient", 1);  // the first-start default
    AudioManager* m = Manager();
    EXPECT_EQ(Param("AmbientVolume"), 0.0f);

    m->ToggleAmbient();
    EXPECT_EQ(Param("AmbientVolume"), -80.0f);
    EXPECT_EQ(store->GetInt("Ambient"), 0);
    // No unsaved change is left although the switch was just written, so the toggle itself has to
    // save.
    EXPECT_FALSE(store->HasUnsavedChanges());

    m->ToggleAmbient();
    EXPECT_EQ(Param("AmbientVolume"), 0.0f);
    EXPECT_EQ(store->GetInt("Ambient"), 1);
    EXPECT_FALSE(store->HasUnsavedChanges());

    store->SetInt("Ambient", 3);  // any non-zero value counts as on
    m->ToggleAmbient();
    EXPECT_EQ(Param("AmbientVolume"), -80.0f);
    EXPECT_EQ(store->GetInt("Ambient"), 0);
}

TEST_F(AudioManagerTest, ToggleSoundsSetsEffectAndInterfaceVolumesWithoutSaving) {
    AudioManager* m = Manager();
    // Clears any pending change first; otherwise the check for unsaved changes below could not be
    // tied to ToggleSounds.
    store->Save();
    m->ToggleSounds(false);
    EXPECT_EQ(Param("SoundsVolume"), -80.0f);
    EXPECT_EQ(Param("UIVolume"), -80.0f);
    m->ToggleSounds(true);
    EXPECT_EQ(Param("SoundsVolume"), 0.0f);
    EXPECT_EQ(Param("UIVolume"), 0.0f);
    EXPECT_FALSE(store->HasUnsavedChanges());
    // The sound switch is not stored here at all: the caller passes the wanted state and only the
    // mixer changes.
    EXPECT_TRUE(store->All().empty());
}

TEST_F(AudioManagerTest, SetSnapshotTransitionsInAFifthOfASecondOnlyWithAmbienceOn) {
    store->SetInt("Ambient", 1);
    AudioManager* m = Manager();
    // Id 1 counts in the manager's own list and is resolved by name. Used directly as a mixer
    // index it would select "Death" and head for -10 dB instead of -3.
    m->SetSnapshot(1);  // "SlowMotion", index 2 of the mixer
    EXPECT_TRUE(Mixer().InTransition());
    StepFrames(6);  // 0.1 s
    // Six frames of 1/60 s are half of the 0.2 s transition, so the group is halfway from 0 to -3
    // dB.
    EXPECT_NEAR(AmbientGroupDb(), -1.5f, 0.05f);
    // 13 frames in all make about 0.217 s, just past the end, so the target values hold exactly.
    StepFrames(7);
    EXPECT_FALSE(Mixer().InTransition());
    EXPECT_EQ(AmbientGroupDb(), -3.0f);
    EXPECT_EQ(Mixer().GroupLowPass(Mixer().GroupIndex("Ambient")), 900.0f);

    m->SetSnapshot(3);  // "Death"
    StepFrames(13);
    EXPECT_EQ(AmbientGroupDb(), -10.0f);

    // Ids the list does not hold change nothing.
    for (int id : {5, -1}) {
        m->SetSnapshot(id);
        EXPECT_FALSE(Mixer().InTransition()) << id;
    }

    store->SetInt("Ambient", 0);
    // Id 0 is valid, so it is the switched-off ambience alone that blocks this transition. The
    // switch is read at the call, not remembered from creation.
    m->SetSnapshot(0);
    EXPECT_FALSE(Mixer().InTransition());
    StepFrames(13);
    EXPECT_EQ(AmbientGroupDb(), -10.0f);  // the last snapshot stays
}

TEST_F(AudioManagerTest, MusicVolumeMovesByTheDeltaEveryFrameWithinItsRange) {
    AudioManager* m = Manager();
    // The step is added once per frame: 10 frames of 0.01 give 0.1.
    m->SetDeltaVolume(0.01f);
    StepFrames(10);
    EXPECT_NEAR(Music(m)->volume, 0.1f, 1e-4);
    StepFrames(10, 0.05);  // longer frames, same step: the ramp is per frame
    EXPECT_NEAR(Music(m)->volume, 0.2f, 1e-4);
    // Unclamped, 100 more steps would reach 1.2; the volume stops at exactly 1.
    StepFrames(100);
    EXPECT_EQ(Music(m)->volume, 1.0f);
}

TEST_F(AudioManagerTest, SetClipPicksFromTheListWithoutStarting) {
    AudioManager* m = Manager();
    m->SetClip(6);
    EXPECT_EQ(Music(m)->clip, "theme6");
    EXPECT_FALSE(Music(m)->IsPlaying());
    // With nine clips the last valid index is 8. An index outside the list leaves the earlier
    // choice in place rather than clearing it.
    m->SetClip(9);
    m->SetClip(-1);
    EXPECT_EQ(Music(m)->clip, "theme6");
    // Choosing and starting are separate steps, so a caller has to set the clip first and then
    // call APlay. The voice is looked for in the backend after a frame has run.
    m->APlay();
    StepFrames(1);
    EXPECT_EQ(Null().PlayingVoicesOf("theme6").size(), 1u);
}

TEST_F(AudioManagerTest, DeathFadesTheMusicAndRemovesTheManagerAfterOneAndAHalfSeconds) {
    AudioManager* m = Manager();
    Music(m)->volume = 1;
    m->Death();
    // Death only sets the step; the frames that follow do the fading, 10 of them taking the volume
    // from 1 to 0.9.
    EXPECT_EQ(m->deltaVolume, -0.01f);
    EXPECT_TRUE(Logged("-0.01"));
    StepFrames(10);
    EXPECT_NEAR(Music(m)->volume, 0.9f, 1e-4);
    // 84 frames so far are 1.4 s, and the 12 below make it 1.6 s, so the two checks enclose the
    // removal at 1.5 s. At 0.01 per frame the fade gets through about 90 of its 100 steps by then.
    StepFrames(74);  // 1.4 s
    EXPECT_NE(AudioManager::instance, nullptr);
    StepFrames(12);  // 1.6 s
    // The static pointer has to be empty once the object is gone, or later callers would reach a
    // destroyed manager.
    EXPECT_EQ(AudioManager::instance, nullptr);
    EXPECT_EQ(world->Find("AudioManager(Clone)"), nullptr);
}

TEST_F(AudioManagerTest, TheFirstManagerStaysTheInstanceAndSurvivesSceneLoads) {
    world->MutableProject().scenes = {Fixture("empty-scene.json")};
    AudioManager* first = Manager();
    AudioManager* second = Manager("", "LaterManager");
    // A later manager does not replace the first, so references to the instance stay good when
    // another scene brings a manager of its own.
    EXPECT_EQ(AudioManager::instance, first);
    world->LoadSceneNow(0);
    EXPECT_EQ(AudioManager::instance, first);
    EXPECT_NE(world->Find("AudioManager(Clone)"), nullptr);
    EXPECT_EQ(world->Find("LaterManager(Clone)"), nullptr);  // it kept the instance's object, not its own
    (void)second;

    // A fresh world is needed because the manager above outlives scene loads and would keep the
    // instance. With the flag off, the manager goes with its scene and the instance becomes null.
    Restart(1);
    world->MutableProject().scenes = {Fixture("empty-scene.json")};
    Manager(R"(, "dontDestroyOnLoad": false)");
    world->LoadSceneNow(0);
    EXPECT_EQ(AudioManager::instance, nullptr);
}

TEST_F(AudioManagerTest, OrdinaryMusicStartsAfterTheDelayWithOneOfTheLevelThemes) {
    store->SetInt("Ambient", 1);
    AudioManager* m = Manager();
    hd::GameObject* starter = SpawnAudioObject(0, 1.0f, 0.02f);
    // The starter destroys itself, so a raw pointer would dangle; the Ref compares equal to null
    // once the object is gone.
    hd::Ref<hd::GameObject> starterRef = starter;
    // 50 frames are 0.83 s, still short of the 1 s delay; the next 20 bring it to 1.17 s.
    StepFrames(50);
    EXPECT_FALSE(Music(m)->IsPlaying());
    EXPECT_EQ(m->deltaVolume, 0.0f);
    StepFrames(20);
    EXPECT_TRUE(Music(m)->IsPlaying());
    EXPECT_EQ(m->deltaVolume, 0.02f);
    EXPECT_EQ(starterRef, nullptr);

    // The draw covers 2, 3 and 4 and never a boss theme.
    std::set<std::string> picked;
    // With no delay each starter does its work within one frame, so the clip read after that frame
    // is its own draw. If the three themes are equally likely, 40 draws miss one of them with a
    // chance of about 3 * (2/3)^40, under one in a million.
    for (int i = 0; i < 40; ++i) {
        SpawnAudioObject(0, 0);
        StepFrames(1);
        picked.insert(Music(m)->clip);
    }
    EXPECT_EQ(picked, (std::set<std::string>{"theme2", "theme3", "theme4"}));
}

TEST_F(AudioManagerTest, WithAmbienceOffTheMusicStartsWithoutAFadeIn) {
    store->SetInt("Ambient", 0);
    AudioManager* m = Manager();
    SpawnAudioObject(0, 0.5f);
    StepFrames(40);
    EXPECT_TRUE(Music(m)->IsPlaying());
    // The music does run, but the step stays 0, so its source remains at the starting volume of 0.
    EXPECT_EQ(m->deltaVolume, 0.0f);
}

TEST_F(AudioManagerTest, BossMusicPlaysTheThemeOfTheLevelKey) {
    store->SetInt("Ambient", 1);
    // The theme number is an index into the manager's clip list, so 7 gives "theme7", which the
    // ordinary draw cannot produce.
    FakeDirector(7);
    AudioManager* m = Manager();
    hd::Ref<hd::GameObject> starter = SpawnAudioObject(1, 0.5f, 0.05f);
    StepFrames(40);
    EXPECT_EQ(Music(m)->clip, "theme7");
    EXPECT_EQ(Null().PlayingVoicesOf("theme7").size(), 1u);
    EXPECT_EQ(m->deltaVolume, 0.05f);
    EXPECT_EQ(starter, nullptr);
}

TEST_F(AudioManagerTest, MusicStartersWithoutTheirManagersDoNothingAndGo) {
    // No audio manager: nothing to start, the starter still removes itself.
    hd::Ref<hd::GameObject> ordinary = SpawnAudioObject(0, 0);
    hd::Ref<hd::GameObject> boss = SpawnAudioObject(1, 0);
    StepFrames(2);
    EXPECT_EQ(ordinary, nullptr);
    EXPECT_EQ(boss, nullptr);

    // A boss starter in a scene without a director: no theme to play, the fade is still set.
    store->SetInt("Ambient", 1);
    AudioManager* m = Manager();
    // The fade step is set even though no clip was found, so a non-zero step does not prove that
    // music is playing.
    boss = SpawnAudioObject(1, 0, 0.03f);
    StepFrames(2);
    EXPECT_FALSE(Music(m)->IsPlaying());
    EXPECT_EQ(m->deltaVolume, 0.03f);
    EXPECT_EQ(boss, nullptr);

    // Other types do nothing at all.
    hd::Ref<hd::GameObject> other = SpawnAudioObject(2, 0);
    // One full second, long past the zero delay: a starter of an unknown type neither acts nor
    // removes itself.
    StepFrames(60);
    EXPECT_NE(other, nullptr);
}

TEST_F(AudioManagerTest, SoundSpawnPlaysWithARandomPitchBelowHeightForty) {
    auto spawn = [&](float y) {
        return SpawnJson(R"({"name": "Sfx", "audio": {"output": "Sounds"},
                             "components": [{"class": "SoundSpawn", "source": "#", "sound": "blip",
                                             "pitchMinMax": [0.8, 1.2]}]})",
                         {0, y, 0})
            ->GetComponent<hd::AudioSource>();
    };
    // The limit itself is excluded: at exactly 40 the sound stays silent, at 39.9 it plays. The
    // pitch is drawn in both cases.
    hd::AudioSource* high = spawn(40.0f);
    StepFrames(1);
    EXPECT_TRUE(Null().PlayingVoicesOf("blip").empty());
    EXPECT_GE(high->pitch, 0.8f);
    EXPECT_LE(high->pitch, 1.2f);

    hd::AudioSource* low = spawn(39.9f);
    StepFrames(1);
    // ASSERT rather than EXPECT, because the next line reads element 0 and must not run on an
    // empty list.
    ASSERT_EQ(Null().PlayingVoicesOf("blip").size(), 1u);
    EXPECT_EQ(Null().PlayingVoicesOf("blip")[0]->pitch, low->pitch);
    EXPECT_NE(low->pitch, high->pitch);

    // Without a source it only draws its pitch.
    SpawnJson(R"({"components": [{"class": "SoundSpawn", "sound": "blip", "pitchMinMax": [1, 2]}]})");
    StepFrames(1);
    // The single voice is still the one from the low object, so this spawn has added none.
    EXPECT_EQ(Null().PlayingVoicesOf("blip").size(), 1u);
}
