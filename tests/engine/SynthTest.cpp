/*
 * Tests sound from description to playback: JSON texts go into a ClipGenerator, which renders
 * float samples, AudioClip stores them as 16-bit PCM, and AudioSource plays them through a
 * NullBackend or an OpenAlBackend. Tests of the authored clips share one set of renders made for
 * the suite; the others build their own generators and worlds. Much of the checking is about when
 * a clip gets rendered: it stays pending until it is looked up by name or a device arrives, so the
 * pending checks come before such a lookup. Tests that need a device skip when none opens.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "TestWorld.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullBackend.h"
#include "engine/audio/openal/OpenAlBackend.h"
#include "engine/audio/synth/ClipGenerator.h"
#include "engine/data/DataError.h"

using namespace hd;
namespace fs = std::filesystem;

namespace {
const std::string kAudioDir = std::string(HD_SOURCE_DIR) + "/data/audio";

// Sums in double, so that a long piece of music doesn't lose small squares to float rounding.
// Empty input gives 0 instead of a division by zero.
float Rms(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s) sum += double(v) * v;
    return s.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / s.size()));
}
// std::max(p, NaN) keeps p, so a NaN sample leaves no trace here; that is why the level test also
// asks isfinite of each sample.
float Peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::abs(v));
    return p;
}
// Average size of the step between neighbouring samples: {0, 0.2, 0.1} gives (0.2 + 0.1) / 2 =
// 0.15. Fewer than two samples have no step and give 0, which also avoids dividing by size() - 1
// when that is 0 or has wrapped around.
float MeanStep(const std::vector<float>& s) {
    double sum = 0;
    for (size_t i = 1; i < s.size(); ++i) sum += std::abs(s[i] - s[i - 1]);
    return s.size() > 1 ? static_cast<float>(sum / (s.size() - 1)) : 0.0f;
}

// A clip that must exist in the audio directory, with the inclusive bounds of its length.
struct Authored {
    const char* name;
    float minSeconds, maxSeconds;
};
// The loops below walk this table, so an authored clip missing from it gets no length, level or
// ending check. The theme_ prefix matters: the world start test uses it to tell music from
// effects.
const Authored kAuthored[] = {
    {"shot", 0.05f, 0.4f},     {"shot_heavy", 0.1f, 0.8f},    {"hit", 0.03f, 0.4f},
    {"explosion", 0.3f, 2.0f}, {"explosion_big", 0.8f, 4.0f}, {"pickup", 0.1f, 0.8f},
    {"button", 0.02f, 0.3f},   {"powerup", 0.2f, 1.5f},       {"laser", 0.2f, 2.0f},
    {"alarm", 0.5f, 3.0f},     {"theme_calm_1", 20, 40},      {"theme_calm_2", 20, 40},
    {"theme_calm_3", 20, 40},  {"theme_boss_1", 20, 40},      {"theme_boss_2", 20, 40},
    {"theme_boss_3", 20, 40},  {"theme_boss_4", 20, 40},
};

// Every authored clip, rendered once for the suite (music takes a while in a debug build).
class SynthTest : public TestWorld {
protected:
    // The rendered clips are moved into a static map that the tests share, so a test must not
    // change a clip it reads there.
    static void SetUpTestSuite() {
        gen_ = std::make_unique<ClipGenerator>();
        gen_->AddDirectory(kAudioDir);
        for (ClipGenerator::Clip& c : gen_->RenderAll()) clips_[c.name] = std::move(c);
    }
    // Frees the samples when the suite ends; as static members they would otherwise live until the
    // program exits.
    static void TearDownTestSuite() {
        clips_.clear();
        gen_.reset();
    }
    static inline std::unique_ptr<ClipGenerator> gen_;
    static inline std::map<std::string, ClipGenerator::Clip> clips_;
};
}  // namespace

TEST_F(SynthTest, EveryAuthoredClipHasAPlausibleLengthAndLevel) {
    for (const Authored& a : kAuthored) {
        SCOPED_TRACE(a.name);
        // Has to come before the lookup below, because operator[] would quietly insert an empty
        // clip under a missing name.
        ASSERT_TRUE(clips_.count(a.name));
        const ClipGenerator::Clip& c = clips_[a.name];
        ASSERT_GT(c.sampleRate, 0);
        float seconds = static_cast<float>(c.samples.size()) / c.sampleRate;
        EXPECT_GE(seconds, a.minSeconds);
        EXPECT_LE(seconds, a.maxSeconds);
        EXPECT_GT(Rms(c.samples), 0.03f) << "audible";
        EXPECT_LE(Peak(c.samples), 1.0f) << "never clips";
        EXPECT_TRUE(
            std::all_of(c.samples.begin(), c.samples.end(), [](float s) { return std::isfinite(s); }));
    }
}

TEST_F(SynthTest, MusicLoopsJoinWithoutAClickAndEffectsEndInSilence) {
    for (const Authored& a : kAuthored) {
        SCOPED_TRACE(a.name);
        const std::vector<float>& s = clips_[a.name].samples;
        // Also catches a missing clip, which operator[] has just created empty, before front() and
        // back() are called on it.
        ASSERT_GT(s.size(), 2u);
        if (gen_->IsMusic(a.name)) {
            // Going from the last sample back to the first is an ordinary step of the signal,
            // not a jump.
            EXPECT_LE(std::abs(s.back() - s.front()), 3 * MeanStep(s));
        } else {
            // An effect starts and stops against silence, so a larger first or last sample would
            // be heard as a click. In 16-bit terms the limit is about 33 steps of 32767.
            EXPECT_LT(std::abs(s.front()), 1e-3f);
            EXPECT_LT(std::abs(s.back()), 1e-3f);
        }
    }
}

TEST_F(SynthTest, SameDescriptionGivesTheSameSamplesAndTheNameSeedsTheNoise) {
    ClipGenerator again;
    again.AddDirectory(kAudioDir);
    again.Resolve();
    // One effect and one piece of music. The suite's generator rendered the whole directory while
    // this one renders two clips, so equal samples also show that a clip doesn't depend on what
    // was rendered before it.
    for (const char* name : {"explosion_big", "theme_boss_2"})
        EXPECT_EQ(again.Render(name).samples, clips_[name].samples) << name;

    // Both effects have the same layers and differ in name alone, so any difference between their
    // samples comes from the name. The same name in two generators must give equal noise.
    const char* twins = R"({"effects": {
        "a": {"layers": [{"wave": "noise", "decay": 0.05}]},
        "b": {"layers": [{"wave": "noise", "decay": 0.05}]}}})";
    ClipGenerator g1, g2;
    g1.AddText("audio/twins.json", twins);
    g2.AddText("audio/twins.json", twins);
    EXPECT_EQ(g1.Render("a").samples, g2.Render("a").samples);
    EXPECT_NE(g1.Render("a").samples, g1.Render("b").samples);
}

using SynthDataTest = TestWorld;

TEST_F(SynthDataTest, MalformedDescriptionNamesFileAndPath) {
    // The text to load and the JSON path the error must carry. The path is empty where the text
    // can't be parsed at all, as there is no element to point to.
    struct Case {
        const char* text;
        const char* path;
    };
    // The path leads to the exact culprit: a misspelt key by its own name, a bad array entry by
    // its index, a required key by the place where it is absent. With stepsPerBeat 1 four steps
    // fill a bar, so the order "A A" gives 8 steps where 3 bars need 12.
    const Case cases[] = {
        {R"({"effects": {"x": )", ""},
        {R"({"effects": {"x": {"layers": [{"volume": -1e400}]}}})", ""},  // past double range
        {R"({"effect": {}})", "/effect"},
        {R"({"effects": {"x": {"layers": [{"wave": "sqare"}]}}})", "/effects/x/layers/0/wave"},
        {R"({"effects": {"x": {"layers": [{"relase": 0.1}]}}})", "/effects/x/layers/0/relase"},
        {R"({"effects": {"x": {"layers": [{"freq": [400, -5]}]}}})", "/effects/x/layers/0/freq/1"},
        {R"({"effects": {"x": {"layers": []}}})", "/effects/x/layers"},
        {R"({"effects": {"x": {"layers": [{"ratio": 2}]}}})", "/effects/x/layers/0/ratio"},
        {R"({"effects": {"x": {"layers": [{"filter": {"type": "lowpass"}}]}}})",
         "/effects/x/layers/0/filter/cutoff"},
        {R"({"music": {"m": {"tempo": 120, "bars": 1, "tracks": [{"instrument": "i", "pattern": "C4 . . ."}]}}})",
         "/music/m/tracks/0/pattern"},
        {R"({"music": {"m": {"tempo": 120, "bars": 1, "stepsPerBeat": 1,
             "tracks": [{"instrument": "i", "pattern": "C4 H4 . ."}]}}})",
         "/music/m/tracks/0/pattern"},
        {R"({"music": {"m": {"tempo": 120, "bars": 1, "stepsPerBeat": 1,
             "tracks": [{"instrument": "i", "pattern": ". _ . ."}]}}})",
         "/music/m/tracks/0/pattern"},
        {R"({"music": {"m": {"tempo": 120, "bars": 3, "stepsPerBeat": 1,
             "tracks": [{"instrument": "i", "patterns": {"A": "1 . . ."}, "order": "A A"}]}}})",
         "/music/m/tracks/0/order"},
        {R"({"music": {"m": {"tempo": 120, "bars": 1, "stepsPerBeat": 1,
             "tracks": [{"instrument": "i", "patterns": {"A": "1 . . ."}, "order": "B"}]}}})",
         "/music/m/tracks/0/order"},
        {R"({"music": {"m": {"tempo": 120, "bars": 1.5, "tracks": []}}})", "/music/m/bars"},
        {R"({"music": {"m": {"tempo": 120, "bars": 1, "scale": "minr",
             "tracks": [{"instrument": "i", "pattern": "x . . ."}]}}})",
         "/music/m/scale"},
    };
    for (const Case& c : cases) {
        // A new generator for each case, so that the repeated clip names x and m can't clash with
        // an earlier case. Only DataError is caught; any other exception leaves the test, and
        // gtest reports it as a failure.
        ClipGenerator g;
        try {
            g.AddText("audio/bad.json", c.text);
            FAIL() << "no error for " << c.text;
        } catch (const DataError& e) {
            EXPECT_EQ(e.File(), "audio/bad.json") << c.text;
            EXPECT_EQ(e.JsonPath(), c.path) << c.text << "\n" << e.what();
        }
    }

    // Names that only meet once every file is read: an instrument nobody describes, a clip
    // described in two files.
    ClipGenerator g;
    // AddText accepts this text, since the instrument could still be described in a file added
    // later; the name is looked up in Resolve().
    g.AddText("audio/song.json", R"({"music": {"m": {"tempo": 120, "bars": 1, "stepsPerBeat": 1,
        "tracks": [{"instrument": "nobody", "pattern": "1 . . ."}]}}})");
    try {
        g.Resolve();
        ADD_FAILURE() << "unknown instrument accepted";
    } catch (const DataError& e) {
        EXPECT_EQ(e.File(), "audio/song.json");
        EXPECT_EQ(e.JsonPath(), "/music/m/tracks/0/instrument");
    }
    try {
        // g still holds the music "m" from song.json. Music and effects share one set of names, so
        // an effect "m" is refused, and the error names the second file.
        g.AddText("audio/other.json", R"({"effects": {"m": {"layers": [{}]}}})");
        ADD_FAILURE() << "a clip described twice";
    } catch (const DataError& e) {
        EXPECT_EQ(e.File(), "audio/other.json");
        EXPECT_EQ(e.JsonPath(), "/effects/m");
    }
}

TEST_F(SynthDataTest, WorldStartFillsTheClipLibraryOrRefusesABrokenFile) {
    UseContent();
    AudioSystem& audio = world->Audio();
    for (const Authored& a : kAuthored) {
        bool music = std::string(a.name).starts_with("theme_");
        // IsClipPending is asked first and short-circuits: FindClip finishes a pending clip, so
        // calling it here would render the music on the spot. Effects must already be there.
        EXPECT_TRUE(music ? audio.IsClipPending(a.name) || audio.FindClip(a.name)
                          : audio.FindClip(a.name) != nullptr)
            << a.name;
    }
    // Music still on its way is finished by its first use, with the same samples.
    const AudioClip* calm = audio.FindClip("theme_calm_1");
    ASSERT_NE(calm, nullptr);
    EXPECT_FALSE(audio.IsClipPending("theme_calm_1"));
    ClipGenerator gen;
    gen.AddDirectory(kAudioDir);
    gen.Resolve();
    const ClipGenerator::Clip rendered = gen.Render("theme_calm_1");
    // The clip holds 16-bit PCM, so the expected float samples go through the same conversion
    // before they are compared.
    EXPECT_EQ(calm->Pcm(), AudioClip("x", rendered.samples, rendered.sampleRate).Pcm());

    // The process id keeps test processes that run side by side out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("hd-synth-" + std::to_string(::getpid()));
    fs::create_directories(dir / "audio");
    fs::copy_file(std::string(HD_SOURCE_DIR) + "/data/project.json", dir / "project.json");
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before MakeWorld reads it.
    std::ofstream(dir / "audio/broken.json")
        << R"({"effects": {"zap": {"layers": [{"wave": "sine", "gain": 9}]}}})";
    try {
        MakeWorld(dir.string());
        // ADD_FAILURE lets the test go on to remove the directory; FAIL would return from here and
        // leave it behind.
        ADD_FAILURE() << "a broken sound description started a world";
    } catch (const DataError& e) {
        EXPECT_EQ(e.File(), "audio/broken.json");
        EXPECT_EQ(e.JsonPath(), "/effects/zap/layers/0/gain");
    }
    fs::remove_all(dir);
}

// Headless (the null backend) nothing hears the music: a piece plays as a silent stand-in of its
// own length and is never rendered; a device that comes later gets the real piece.
TEST_F(SynthDataTest, MusicIsOnlyRenderedWhereItIsHeard) {
    UseContent();
    AudioSystem& audio = world->Audio();
    audio.StartBackgroundWork();  // no device: starts nothing
    AudioSource* s = SpawnJson(R"({"name": "M", "audio": {"clip": "theme_boss_2", "loop": true,
                                   "output": "Ambient"}})")
                         ->GetComponent<AudioSource>();
    s->Play();
    StepFrames(3);
    EXPECT_TRUE(s->IsPlaying());
    auto* null = dynamic_cast<NullBackend*>(&audio.Backend());
    ASSERT_NE(null, nullptr);
    EXPECT_EQ(null->PlayingVoicesOf("theme_boss_2").size(), 1u);
    EXPECT_TRUE(audio.IsClipPending("theme_boss_2")) << "rendered with nobody to hear it";
    EXPECT_TRUE(audio.IsClipPending("theme_calm_1"));
    EXPECT_EQ(world->Log().Count("Audio: missing clip \"theme_boss_2\""), 0);
    // The stand-in keeps the piece's time: it loops at the real length.
    ClipGenerator gen;
    // A separate generator supplies the real length, so the world's own clip stays pending.
    gen.AddDirectory(kAudioDir);
    gen.Resolve();
    const ClipGenerator::Clip real = gen.Render("theme_boss_2");
    const float length = static_cast<float>(real.samples.size()) / static_cast<float>(real.sampleRate);
    // Starts 10 ms before the end. At 60 frames a second two frames last about 33 ms, so a loop of
    // the right length ends up near 0.023 s.
    s->SetPlaybackTime(length - 0.01f);
    StepFrames(2);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_LT(s->PlaybackTime(), 0.1f) << "wrapped at the piece's length";

    // A device arriving late: the playing piece becomes the real one, whole.
    auto device = std::make_unique<OpenAlBackend>();
    // The checks above have run by now; the skip leaves out only the part that needs a device.
    if (!audio.UseBackend(std::move(device))) GTEST_SKIP() << "no OpenAL device, not even the null driver";
    EXPECT_FALSE(audio.IsClipPending("theme_boss_2"));
    const AudioClip* clip = audio.FindClip("theme_boss_2");
    ASSERT_NE(clip, nullptr);
    EXPECT_FALSE(clip->IsStandIn());
    EXPECT_EQ(clip->Pcm(), AudioClip("x", real.samples, real.sampleRate).Pcm());
    StepFrames(2);
    EXPECT_TRUE(s->IsPlaying());
}

TEST(AudioClipTest, SamplesAreKeptAs16BitAndBrokenOnesAreSilenced) {
    const float nan = std::nanf("");
    AudioClip c("c", std::vector<float>{0.0f, 1.0f, -1.0f, 2.0f, -3.0f, 0.5f, nan}, 100);
    // Samples are clamped to -1..1 and scaled by 32767, so -3 becomes -32767 and not -32768. 0.5
    // gives 16383.5, which rounds to 16384, and NaN becomes 0.
    EXPECT_EQ(c.Pcm(), (std::vector<int16_t>{0, 32767, -32767, 32767, -32767, 16384, 0}));
    EXPECT_FLOAT_EQ(c.Length(), 0.07f);
    EXPECT_NEAR(c.Samples()[5], 0.5f, 1.0f / 32767.0f);
    AudioClip silent("s", AudioClip::Silent{2205}, 22050);
    EXPECT_TRUE(silent.IsStandIn());
    EXPECT_FLOAT_EQ(silent.Length(), 0.1f);
    EXPECT_TRUE(silent.Pcm().empty());
}

// A world nobody will hear (a headless run) makes no effect either: each plays as a silent stand-in
// exactly as long as the effect, and is still made when asked for by name.
TEST_F(SynthDataTest, AWorldNeverHeardMakesNoEffects) {
    ClipGenerator gen;
    gen.AddDirectory(kAudioDir);
    gen.Resolve();
    size_t effects = 0;
    for (const std::string& name : gen.Names()) {
        if (gen.IsMusic(name)) continue;
        ++effects;
        EXPECT_EQ(gen.EffectFrames(name), gen.Render(name).samples.size()) << name;
    }
    ASSERT_GT(effects, 5u);
    EXPECT_EQ(gen.EffectFrames("theme_calm_1"), 0u) << "music is no effect";

    // The fixture's world goes first, so that two never exist at once. The new one is built by
    // hand because neverAudible has to be set in its options.
    world.reset();
    WorldOptions o;
    o.contentDir = std::string(HD_SOURCE_DIR) + "/data";
    o.store = store.get();
    o.neverAudible = true;
    world = std::make_unique<World>(o);
    AudioSystem& audio = world->Audio();
    EXPECT_TRUE(audio.IsClipPending("explosion"));
    AudioSource* s =
        SpawnJson(R"({"name": "E", "audio": {"clip": "explosion"}})")->GetComponent<AudioSource>();
    s->Play();
    StepFrames(2);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_TRUE(audio.IsClipPending("explosion")) << "made with nobody to hear it";
    EXPECT_EQ(audio.StartedCounts().at("explosion"), 1);
    const float length = static_cast<float>(gen.EffectFrames("explosion")) /
                         static_cast<float>(gen.Render("explosion").sampleRate);
    // The cast drops the fraction and the 2 makes up for it: a length of 0.5 s steps 32 frames, on
    // top of the two already run.
    StepFrames(static_cast<int>(length * 60) + 2);
    EXPECT_FALSE(s->IsPlaying()) << "the stand-in ends with the effect's length";
    const AudioClip* made = audio.FindClip("explosion");
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->IsStandIn());
}

using OpenAlBackendTest = TestWorld;

TEST_F(OpenAlBackendTest, NoSoundDeviceStaysOnTheNullBackendWithOneLogLine) {
    AudioSystem& audio = world->Audio();
    // 100 samples at 100 Hz last one second, so the clip is still playing after the single frame
    // stepped below.
    audio.AddClip("beep", std::vector<float>(100, 0.1f), 100);
    EXPECT_FALSE(audio.UseBackend(std::make_unique<OpenAlBackend>("helixdrift: no such device")));
    EXPECT_FALSE(audio.UseBackend(std::make_unique<OpenAlBackend>("helixdrift: nor this one")));
    EXPECT_EQ(world->Log().Count("Audio: no sound device; running silent"), 1);

    auto* null = dynamic_cast<NullBackend*>(&audio.Backend());
    ASSERT_NE(null, nullptr);
    AudioSource* s = SpawnJson(R"({"name": "S", "audio": {"clip": "beep"}})")->GetComponent<AudioSource>();
    s->Play();
    StepFrames(1);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(null->PlayingVoicesOf("beep").size(), 1u);
}

// With a device (OpenAL Soft's null driver in tests): the bounded pool and who gives way.
TEST_F(OpenAlBackendTest, FullSourcePoolCutsTheQuietestNonLoopingVoice) {
    // A pool of three sources, which the first three voices fill.
    OpenAlBackend al("", 3);
    if (!al.Open()) GTEST_SKIP() << "no OpenAL device, not even the null driver";
    AudioClip clip("c", std::vector<float>(44100, 0.1f), 44100);
    auto voice = [&](float gain, bool loop) {
        AudioBackend::VoiceId v = al.CreateVoice(0);
        al.QueueClip(v, clip);
        // Gain and loop decide who gives way, so they are set before Play() asks for a source.
        al.SetGain(v, gain);
        al.SetLoop(v, loop);
        al.Play(v, 0);
        return v;
    };
    auto music = voice(0.1f, true);
    auto quiet = voice(0.2f, false);
    auto loud = voice(0.9f, false);
    EXPECT_EQ(al.SourceCount(), 3);
    EXPECT_EQ(al.BufferCount(), 1u) << "one upload per clip";

    // At 0.5 it takes the source of quiet (0.2). The music is quieter still at 0.1, but it loops
    // and is passed over.
    auto louder = voice(0.5f, false);  // the quietest one-shot gives way, the loop never does
    EXPECT_TRUE(al.HasSource(music));
    EXPECT_FALSE(al.HasSource(quiet));
    EXPECT_TRUE(al.HasSource(loud));
    EXPECT_TRUE(al.HasSource(louder));

    auto whisper = voice(0.05f, false);  // quieter than everything that plays: it is the one left out
    EXPECT_FALSE(al.HasSource(whisper));
    EXPECT_TRUE(al.HasSource(louder));

    al.DestroyVoice(loud);  // its source goes back to the pool
    // The quietest voice of the test still gets a source, as one is free and nobody has to give
    // way. The count below stays at 3 because the source is reused.
    auto next = voice(0.01f, false);
    EXPECT_TRUE(al.HasSource(next));
    EXPECT_EQ(al.SourceCount(), 3);

    al.SetGroupLowPass(0, 900);  // a group filter on a live device is applied without fuss
    // A voice at pitch 0 stands still but hasn't ended, so Update() must leave it its source.
    al.SetPitch(next, 0);
    al.Update();
    EXPECT_TRUE(al.HasSource(next));
}

TEST_F(OpenAlBackendTest, AWorldPlaysThroughTheDeviceWithoutErrors) {
    auto device = std::make_unique<OpenAlBackend>();
    // Kept because the move below gives the backend to the audio system; it stays valid while the
    // world uses this backend.
    OpenAlBackend* al = device.get();
    if (!world->Audio().UseBackend(std::move(device)))
        GTEST_SKIP() << "no OpenAL device, not even the null driver";
    world->Audio().AddClip("tone", std::vector<float>(22050, 0.2f), 22050);
    world->Audio().AddClip("blip", std::vector<float>(2205, 0.2f), 22050);
    AudioSource* music =
        SpawnJson(R"({"name": "M", "audio": {"clip": "tone", "loop": true, "playOnAwake": true,
                                                              "output": "Ambient"}})")
            ->GetComponent<AudioSource>();
    AudioSource* fx = SpawnJson(R"({"name": "F", "audio": {"clip": "blip", "output": "Sounds"}})")
                          ->GetComponent<AudioSource>();
    // Many voices of one clip within a frame. BufferCount must still be 2 at the end: one buffer
    // for tone and one for blip, however many voices play them.
    for (int i = 0; i < 20; ++i) fx->PlayOneShot("blip", 0.5f);
    world->Audio().Mixer().Configure(nlohmann::json::parse(R"({"snapshots": [{"name": "N"},
        {"name": "Slow", "groups": {"Ambient": {"lowpass": 900}}}]})"));
    world->Audio().Mixer().TransitionToSnapshot("Slow", 0.2f);
    // Ten frames are about 0.17 s, so the 0.2 s transition is still under way when the music is
    // paused.
    StepFrames(10);
    music->Pause();
    StepFrames(2);
    music->UnPause();
    music->SetPlaybackTime(0.5f);
    music->pitch = 0;
    StepFrames(2);
    music->pitch = 1.5f;
    StepFrames(30);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(al->BufferCount(), 2u);
    EXPECT_EQ(al->ErrorFrames(), 0);
}

TEST_F(OpenAlBackendTest, LowPassCutoffMapsToAShelfGainLikeAFirstOrderFilter) {
    EXPECT_EQ(OpenAlBackend::GainHfForCutoff(22000), 1.0f);
    EXPECT_EQ(OpenAlBackend::GainHfForCutoff(1e9f), 1.0f);
    // At the 5 kHz shelf a first-order low-pass at 5 kHz passes 1/sqrt(2).
    EXPECT_NEAR(OpenAlBackend::GainHfForCutoff(5000), 0.7071f / 0.9750f, 1e-3);
    // Starting from 1 means that 14000 Hz must already dampen a little. Each lower cutoff must
    // give strictly less than the one before, down to about 0.002 at 10 Hz.
    float last = 1;
    for (float hz : {14000.0f, 3000.0f, 1400.0f, 900.0f, 500.0f, 10.0f}) {
        float g = OpenAlBackend::GainHfForCutoff(hz);
        EXPECT_LT(g, last) << hz;
        EXPECT_GE(g, 0.0f) << hz;
        last = g;
    }
}
