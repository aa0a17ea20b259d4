/*
 * Drives the audio system against a backend that plays nothing but records its voices and groups,
 * so gain, pitch, offset and lifetime can be read back as numbers. A source or mixer call changes
 * state, an Audio().Update or a world frame carries it to the backend, and the test then inspects
 * the voices there. Most expectations are worked out by hand from short silent clips of known
 * length. A voice's first update starts it at offset 0, and only later updates move it on, which
 * the timings below count on.
 */
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "TestWorld.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullBackend.h"
#include "engine/data/DataError.h"

using namespace hd;
using json = nlohmann::json;

namespace {
// Turns decibels into a linear gain: 0 dB gives 1, -20 dB gives 0.1 and -6 dB about 0.5. Adding
// decibels along a chain of groups is the same as multiplying their gains.
float Db(float dB) {
    return std::pow(10.0f, dB / 20.0f);
}
}  // namespace

// Gives each test a mixer with two snapshots and three clips. Normal, index 0, sets nothing, so
// its groups rest at 0 dB with the low-pass open at 22000. Muffled, index 1, supplies the numbers
// used in the transition and gain tests.
class AudioTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        Mixer().Configure(json::parse(R"({
            "snapshots": [
              {"name": "Normal"},
              {"name": "Muffled", "groups": {"Master": {"volume": -6},
                                             "Ambient": {"volume": -20, "lowpass": 1000}}}]})"));
        Audio().AddClip("music", std::vector<float>(100, 0.0f), 100);  // 1 s
        Audio().AddClip("shot", std::vector<float>(20, 0.0f), 100);    // 0.2 s
        Audio().AddClip("blip", std::vector<float>(50, 0.0f), 100);    // 0.5 s
    }
    AudioSystem& Audio() { return world->Audio(); }
    AudioMixer& Mixer() { return world->Audio().Mixer(); }
    // The cast is to a reference, so a world built with another backend throws std::bad_cast here
    // instead of handing back null.
    NullBackend& Null() { return dynamic_cast<NullBackend&>(world->Audio().Backend()); }
    int Group(const char* name) { return Mixer().GroupIndex(name); }

    // Wraps the given JSON object as the audio part of a new object and returns its source. The
    // text must include its own braces.
    AudioSource* Source(const std::string& fields) {
        return SpawnJson(R"({"name": "S", "audio": )" + fields + "}")->GetComponent<AudioSource>();
    }
    // The one playing voice of a clip; fails the test when there is not exactly one.
    const NullBackend::Voice& VoiceOf(const std::string& clip) {
        auto v = Null().PlayingVoicesOf(clip);
        // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
        // After a failure the caller still needs a valid reference, hence the static empty voice.
        EXPECT_EQ(v.size(), 1u) << clip;
        static const NullBackend::Voice none;
        return v.size() == 1 ? *v[0] : none;
    }
};

TEST_F(AudioTest, SnapshotTransitionIsLinearInDbAndLogCutoffOnRealTime) {
    int ambient = Group("Ambient"), master = Group("Master");
    ASSERT_TRUE(Mixer().TransitionToSnapshot("Muffled", 1.0f));
    world->Time().scale = 0;  // a paused game still fades its mix
    StepFrames(30);           // 0.5 s
    // Halfway through the second, volume is halfway in decibels: Ambient from 0 to -20 gives -10,
    // Master from 0 to -6 gives -3. The cutoff moves on a log scale, so its midpoint is the
    // geometric mean, about 4690, not 11500.
    EXPECT_NEAR(Mixer().GroupVolumeDb(ambient), -10.0f, 1e-3);
    EXPECT_NEAR(Mixer().GroupVolumeDb(master), -3.0f, 1e-3);
    EXPECT_NEAR(Mixer().GroupLowPass(ambient), std::sqrt(22000.0f * 1000.0f), 0.5);
    // Muffled gives Master no low-pass, so it stays open throughout.
    EXPECT_EQ(Mixer().GroupLowPass(master), 22000.0f);
    EXPECT_TRUE(Mixer().InTransition());
    EXPECT_NEAR(Null().Groups()[ambient].lowPassHz, Mixer().GroupLowPass(ambient), 1e-3);
    EXPECT_NEAR(Null().Groups()[ambient].gain, Db(-13.0f), 1e-4);  // chain: Ambient + Master

    // Seventy frames in all, past the 1 s length. The values are then compared exactly, because
    // the end of a transition has to land on the snapshot's own numbers.
    StepFrames(40);
    EXPECT_FALSE(Mixer().InTransition());
    EXPECT_EQ(Mixer().GroupVolumeDb(ambient), -20.0f);
    EXPECT_EQ(Mixer().GroupLowPass(ambient), 1000.0f);

    // A new transition starts where the mix stands; 0 s lands at once, before any frame.
    ASSERT_TRUE(Mixer().TransitionToSnapshot(0, 2.0f));
    // A quarter of the 2 s fade from -20 back to 0 has passed, which gives -15.
    Audio().Update(0.5f);
    EXPECT_NEAR(Mixer().GroupVolumeDb(ambient), -15.0f, 1e-4);
    ASSERT_TRUE(Mixer().TransitionToSnapshot(1, 0.0f));
    EXPECT_EQ(Mixer().GroupVolumeDb(ambient), -20.0f);
    EXPECT_FALSE(Mixer().InTransition());

    // An unknown name, an index past the last snapshot and a negative index are each refused, and
    // the mix stays as it was.
    EXPECT_FALSE(Mixer().TransitionToSnapshot("Nope", 0.0f));
    EXPECT_FALSE(Mixer().TransitionToSnapshot(2, 0.0f));
    EXPECT_FALSE(Mixer().TransitionToSnapshot(-1, 0.0f));
    EXPECT_EQ(Mixer().GroupVolumeDb(ambient), -20.0f);
}

TEST_F(AudioTest, ExposedParameterChangesGainOfItsGroupOnly) {
    AudioSource* music = Source(R"({"clip": "music", "loop": true, "volume": 0.5, "output": "Ambient"})");
    AudioSource* fx = Source(R"({"clip": "blip", "loop": true, "volume": 0.8, "output": "Sounds"})");
    music->Play();
    fx->Play();
    ASSERT_TRUE(Mixer().TransitionToSnapshot("Muffled", 0));  // Master -6, Ambient -20
    ASSERT_TRUE(Mixer().SetFloat("AmbientVolume", -6));
    Audio().Update(0.01f);
    // The parameter adds to the snapshot's level and does not replace it: -20 from Muffled, -6
    // from the parameter and -6 from Master make -32 dB, times the source's volume. The blip,
    // routed to Sounds, gets only Master's -6.
    EXPECT_NEAR(VoiceOf("music").gain, 0.5f * Db(-32), 1e-6);
    EXPECT_NEAR(VoiceOf("blip").gain, 0.8f * Db(-6), 1e-6);
    EXPECT_NEAR(Audio().EffectiveGain(*music), VoiceOf("music").gain, 1e-7);

    float dB = 1;
    EXPECT_TRUE(Mixer().GetFloat("AmbientVolume", &dB));
    EXPECT_EQ(dB, -6.0f);
    EXPECT_TRUE(Mixer().GetFloat("SoundsVolume", &dB));
    // A parameter that was not set reads as 0 dB, even with a snapshot in force.
    EXPECT_EQ(dB, 0.0f);
    EXPECT_FALSE(Mixer().GetFloat("MusicVolume", &dB));
    EXPECT_FALSE(Mixer().SetFloat("MusicVolume", -6));
    EXPECT_FALSE(Mixer().SetFloat("SoundsVolume", std::numeric_limits<float>::quiet_NaN()));

    // -80 dB is silence, and values below it hold at -80.
    ASSERT_TRUE(Mixer().SetFloat("AmbientVolume", -500));
    EXPECT_TRUE(Mixer().GetFloat("AmbientVolume", &dB));
    EXPECT_EQ(dB, -80.0f);
    Audio().Update(0.01f);
    // Exactly zero, though -80 dB by the formula would still leave a gain of 0.0001.
    EXPECT_EQ(VoiceOf("music").gain, 0.0f);
    EXPECT_NEAR(VoiceOf("blip").gain, 0.8f * Db(-6), 1e-6);
}

TEST_F(AudioTest, OneShotPlaysOverLoopingClip) {
    AudioSource* s = Source(R"({"clip": "music", "loop": true, "volume": 0.5, "output": "Sounds"})");
    s->Play();
    Audio().Update(0.1f);
    s->PlayOneShot("shot", 0.5f);
    Audio().Update(0.1f);
    EXPECT_TRUE(VoiceOf("music").loop);
    EXPECT_FALSE(VoiceOf("shot").loop);
    // The one-shot's own 0.5 multiplies the source's volume of 0.5.
    EXPECT_NEAR(VoiceOf("shot").gain, 0.25f, 1e-6);
    EXPECT_EQ(VoiceOf("shot").offset, 0.0f);

    for (int i = 0; i < 3; ++i) Audio().Update(0.1f);  // the 0.2 s shot is over
    EXPECT_TRUE(Null().PlayingVoicesOf("shot").empty());
    // The finished one-shot's voice is gone from the backend, not just stopped; only the music
    // remains.
    EXPECT_EQ(Null().Voices().size(), 1u);
    // Twelve updates of 0.1 s so far, the first of which only starts the clip, so 1.1 s have
    // played and the position wraps to 0.1.
    for (int i = 0; i < 7; ++i) Audio().Update(0.1f);  // 1.1 s into a 1 s loop
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_NEAR(s->PlaybackTime(), 0.1f, 1e-4);
    EXPECT_TRUE(VoiceOf("music").playing);

    s->PlayOneShot("shot");
    s->Stop();  // takes the one-shot with it
    Audio().Update(0.1f);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(Null().Voices().empty());
}

TEST_F(AudioTest, RunSummaryCountsEveryStartOfEachClip) {
    EXPECT_EQ(Audio().StartedSummary(), "sounds played: none");
    AudioSource* s = Source(R"({"clip": "music", "loop": true, "output": "Sounds"})");
    s->Play();
    for (int i = 0; i < 3; ++i) {
        s->PlayOneShot("shot");
        s->PlayOneShot("blip");
        Audio().Update(0.5f);
    }
    s->PlayOneShot("nothing-here");  // a missing clip still counts as asked for
    Audio().Update(0.1f);
    // Clips are listed by name. Music counts once although it has looped by now: going round again
    // is not a new start.
    EXPECT_EQ(Audio().StartedSummary(), "sounds played: blip 3, music 1, nothing-here 1, shot 3");
}

// Clips known but never started are no part of the counts, whenever they were added.
TEST_F(AudioTest, StartCountsListOnlyClipsStarted) {
    Audio().AddClipLater(
        "later", [] { return AudioSystem::ClipSamples{}; }, 10, 100);
    // This source has a clip of its own but is not told to play it, so music must not appear in
    // the counts.
    AudioSource* s = Source(R"({"clip": "music", "output": "Sounds"})");
    s->PlayOneShot("later");
    Audio().Update(0.1f);
    EXPECT_EQ(Audio().StartedCounts(), (std::map<std::string, int>{{"later", 1}}));
    EXPECT_EQ(Audio().StartedSummary(), "sounds played: later 1");
}

// A voice made from a spare of one gone before starts as new: nothing of the last clip stays.
TEST(NullBackendTest, ReusedVoiceStartsAsNew) {
    NullBackend b;
    auto v = b.CreateVoice(2);
    b.QueueClip(v,
                AudioClip("a clip with a name past the short-string room", std::vector<float>(4, 0.0f), 100));
    // Gain, loop, offset and group are all moved away from what a new voice should have, so that
    // anything left over would show below.
    b.SetGain(v, 0.25f);
    b.SetLoop(v, true);
    b.Play(v, 0.5f);
    b.DestroyVoice(v);
    const auto w = b.CreateVoice(1);
    // The new voice gets a new id, so an id kept from the destroyed voice finds nothing instead of
    // reaching its successor.
    ASSERT_NE(w, v);
    const NullBackend::Voice* got = b.FindVoice(w);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->clip, "");
    EXPECT_EQ(got->group, 1);
    EXPECT_EQ(got->gain, 1.0f);
    EXPECT_FALSE(got->loop);
    EXPECT_FALSE(got->playing);
    EXPECT_EQ(got->offset, 0.0f);
    EXPECT_EQ(b.Voices().size(), 1u);
    EXPECT_EQ(b.FindVoice(v), nullptr);
}

TEST_F(AudioTest, NonLoopingClipStopsAtItsEndScaledByPitch) {
    AudioSource* s = Source(R"({"clip": "blip"})");  // 0.5 s
    s->Play();
    Audio().Update(0.1f);  // starts at 0 on its first frame
    EXPECT_EQ(s->PlaybackTime(), 0.0f);
    // The position is now 0.45 s of 0.5, still inside the clip; the next 0.1 s carries it past the
    // end.
    Audio().Update(0.45f);
    EXPECT_TRUE(s->IsPlaying());
    Audio().Update(0.1f);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(Null().Voices().empty());

    s->pitch = 2;
    s->Play();
    Audio().Update(0.1f);
    Audio().Update(0.2f);
    // Position is counted in clip time, so 0.2 s at pitch 2 moves it 0.4 s.
    EXPECT_NEAR(s->PlaybackTime(), 0.4f, 1e-6);
    // Paused: the position holds and the voice stops; it resumes where it was.
    s->Pause();
    Audio().Update(1.0f);
    EXPECT_FALSE(s->IsPlaying());
    // Pausing keeps the voice in the backend but not playing, unlike the end of a clip, which
    // removes it.
    ASSERT_EQ(Null().Voices().size(), 1u);
    EXPECT_FALSE(Null().Voices().begin()->second.playing);
    s->UnPause();
    // A zero-length update resumes the voice without moving it, so the offset can be compared with
    // the paused position. The following 0.1 s at pitch 2 would reach 0.6, beyond the end.
    Audio().Update(0.0f);
    EXPECT_NEAR(VoiceOf("blip").offset, 0.4f, 1e-6);
    Audio().Update(0.1f);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioTest, FieldsReachTheVoiceAndDestroyedSourcesStop) {
    AudioSource* s = Source(
        R"({"clip": "music", "volume": 0.4, "pitch": 1.5, "loop": true, "playOnAwake": true, "output": "UI"})");
    StepFrames(1);
    ASSERT_TRUE(s->IsPlaying());
    EXPECT_NEAR(VoiceOf("music").gain, 0.4f, 1e-6);
    EXPECT_EQ(VoiceOf("music").pitch, 1.5f);
    EXPECT_EQ(VoiceOf("music").group, Group("UI"));

    // The fields are written straight to a source that is already playing; the next frame has to
    // pass them on without a restart.
    s->volume = 0.8f;
    s->pitch = 0.5f;
    StepFrames(1);
    EXPECT_NEAR(VoiceOf("music").gain, 0.8f, 1e-6);
    EXPECT_EQ(VoiceOf("music").pitch, 0.5f);

    // Out-of-range values are held to what a device takes.
    s->volume = 3;
    s->pitch = std::numeric_limits<float>::quiet_NaN();
    StepFrames(1);
    // The volume is corrected in the source's own field, while the pitch, being no number, is
    // checked on the voice, where it falls back to 1.
    EXPECT_EQ(s->volume, 1.0f);
    EXPECT_EQ(VoiceOf("music").pitch, 1.0f);

    world->Destroy(&s->Owner());
    StepFrames(1);
    EXPECT_TRUE(Null().Voices().empty());
}

TEST_F(AudioTest, MissingClipLogsOnceAndPlaysSilence) {
    AudioSource* a = Source(R"({"clip": "nope"})");
    AudioSource* b = Source(R"({"clip": "nope", "loop": true})");
    a->Play();
    b->Play();
    b->PlayOneShot("nope");
    StepFrames(2);
    // Two sources and a one-shot ask for the same missing clip over two frames, yet the message
    // appears once.
    EXPECT_EQ(world->Log().Count("Audio: missing clip \"nope\""), 1);
    EXPECT_TRUE(Null().Voices().empty());
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_TRUE(b->IsPlaying());  // a looping silence keeps its place
}

TEST_F(AudioTest, MalformedMixerIsRejectedWhole) {
    // One fault each: Master not first, an unknown parent, a parameter and a snapshot naming
    // unknown groups, a cutoff of 5, a repeated snapshot name and an unknown key.
    const char* bad[] = {
        R"({"groups": ["Ambient", "Master"]})",
        R"({"groups": ["Master", {"name": "Music", "parent": "Nope"}]})",
        R"({"parameters": {"MusicVolume": "Nope"}})",
        R"({"snapshots": [{"name": "X", "groups": {"Nope": {"volume": 0}}}]})",
        R"({"snapshots": [{"name": "X", "groups": {"UI": {"lowpass": 5}}}]})",
        R"({"snapshots": [{"name": "X"}, {"name": "X"}]})",
        R"({"snapshot": []})",
    };
    for (const char* text : bad) {
        EXPECT_THROW(Mixer().Configure(json::parse(text)), DataError) << text;
        // The two snapshots from SetUp are still there, so a refused configuration does not
        // displace the one in use.
        EXPECT_EQ(Mixer().SnapshotCount(), 2) << text;
    }
    // A nested group inherits its parent's volume and low-pass.
    Mixer().Configure(json::parse(R"({
        "groups": ["Master", "Ambient", {"name": "Music", "parent": "Ambient"}],
        "snapshots": [{"name": "N", "groups": {"Ambient": {"volume": -6, "lowpass": 800},
                                               "Music": {"volume": -3, "lowpass": 2000}}}]})"));
    int music = Mixer().GroupIndex("Music");
    // Volumes add up the chain, -3 for Music, -6 for Ambient and 0 for Master, while the lowest
    // cutoff wins, 800 over 2000. No transition is needed: the first snapshot applies as soon as
    // the mixer is configured.
    EXPECT_EQ(Mixer().ChainDb(music), -9.0f);
    EXPECT_EQ(Mixer().ChainLowPass(music), 800.0f);
    // Passing null only asks whether the parameter exists. This configuration declares no
    // parameters, yet Ambient has one, and UIVolume is gone along with its group.
    EXPECT_TRUE(Mixer().GetFloat("AmbientVolume", nullptr));
    EXPECT_FALSE(Mixer().GetFloat("UIVolume", nullptr));
}

TEST_F(AudioTest, ProjectMixerLoads) {
    UseContent();
    EXPECT_EQ(Mixer().GroupCount(), 4);
    EXPECT_GE(Mixer().SnapshotCount(), 5);
    for (const char* p : {"AmbientVolume", "SoundsVolume", "UIVolume"})
        EXPECT_TRUE(Mixer().GetFloat(p, nullptr)) << p;
    EXPECT_EQ(Mixer().GroupLowPass(Mixer().GroupIndex("Ambient")),
              AudioMixer::kOpenCutoff);  // starts on snapshot 0
}
