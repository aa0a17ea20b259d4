/*
 * Reads sound descriptions into instruments, effects and music, then renders effects and music to
 * samples by name. The order is AddText or AddDirectory, then Resolve, then rendering, because
 * music plays through bare instrument pointers that Resolve fills in. LoadInto runs that sequence
 * for the game: each clip becomes a piece in one of two jobs, registered with the audio system as
 * a function that delivers its samples later. A job's worker and the clip's users compete for an
 * atomic flag; the winner renders and the others wait on the piece's future. Shutdown cancels and
 * joins both workers.
 */
#include "engine/audio/synth/ClipGenerator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/synth/MusicSequencer.h"
#include "engine/audio/synth/SynthJson.h"
#include "engine/audio/synth/SynthPatch.h"
#include "engine/data/DataError.h"
#include "engine/data/JsonText.h"
#include "engine/platform/BackgroundThread.h"

namespace hd {

using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {
// Samples depend on this value, so changing the hash changes the clips. std::hash would not do, as
// its values may differ between standard libraries.
uint32_t SeedOf(const std::string& name) {  // FNV-1a
    uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h;
}

bool ValidName(const std::string& n) {
    // The parameter is unsigned char because std::isalnum is undefined for the negative values a
    // plain char can hold.
    return !n.empty() && n.size() <= 64 && std::all_of(n.begin(), n.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-' || c == '.';
    });
}
}  // namespace

ClipGenerator::ClipGenerator() = default;
ClipGenerator::~ClipGenerator() = default;

void ClipGenerator::AddText(const std::string& file, const std::string& text) {
    json doc;
    doc = JsonText::Parse(text, file);
    SynthJson root(file, doc);
    root.ExpectObject({"instruments", "effects", "music"});
    for (const char* section : {"instruments", "effects", "music"}) {
        if (!root.Has(section)) continue;
        SynthJson s = root[section];
        if (!s.IsObject()) s.Fail("expected an object of named descriptions");
        for (auto it = s.Value().begin(); it != s.Value().end(); ++it) {
            const std::string& name = it.key();
            SynthJson d = s[name.c_str()];
            if (!ValidName(name)) d.Fail("a name is 1 to 64 letters, digits, '_', '-' or '.'");
            // Instruments have their own name space and stay out of names_, as they are not clips.
            // Effects and music share one, since Render finds a clip by name alone.
            if (section[0] == 'i') {
                if (instruments_.count(name)) d.Fail("instrument \"" + name + "\" is described twice");
                instruments_[name] = std::make_unique<SynthPatch>(SynthPatch::Parse(d, true));
                continue;
            }
            if (effects_.count(name) || music_.count(name))
                d.Fail("clip \"" + name + "\" is described twice");
            if (section[0] == 'e')
                effects_[name] = std::make_unique<SynthPatch>(SynthPatch::Parse(d, false));
            else
                music_[name] = std::make_unique<MusicSequencer>(MusicSequencer::Parse(d));
            names_.push_back(name);
        }
    }
}

void ClipGenerator::AddDirectory(const std::string& dir) {
    std::error_code ec;
    // A missing directory is no error and leaves the generator as it was.
    if (!fs::is_directory(dir, ec)) return;
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file(ec) && e.path().extension() == ".json") files.push_back(e.path());
    // directory_iterator promises no order; sorting fixes the order of names_ and which of two
    // duplicates gets reported.
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files) {
        std::string shown = "audio/" + p.filename().string();
        std::ifstream in(p, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // Catches a file that did not open. An empty one leaves `in` good and goes on to AddText
        // as empty text.
        if (!in) throw DataError(shown, "", "cannot be read");
        AddText(shown, text.str());
    }
}

bool ClipGenerator::IsMusic(const std::string& name) const {
    return music_.count(name) > 0;
}

void ClipGenerator::Resolve() {
    // The patches handed out are owned by unique_ptr, so the pointers survive growth of the map,
    // but not the end of this generator.
    for (auto& [name, m] : music_)
        m->Resolve([this](const std::string& inst) -> const SynthPatch* {
            auto it = instruments_.find(inst);
            return it == instruments_.end() ? nullptr : it->second.get();
        });
}

ClipGenerator::Clip ClipGenerator::Render(const std::string& name, const std::atomic<bool>* cancel) const {
    Clip c;
    c.name = name;
    if (auto e = effects_.find(name); e != effects_.end()) {
        c.samples = e->second->RenderEffect(SeedOf(name));
        c.sampleRate = e->second->sampleRate;
    } else if (auto m = music_.find(name); m != music_.end()) {
        c.samples = m->second->Render(SeedOf(name), cancel);
        if (!c.samples.empty()) c.sampleRate = m->second->SampleRate();
    }
    return c;
}

std::vector<ClipGenerator::Clip> ClipGenerator::RenderAll() {
    Resolve();
    std::vector<Clip> out;
    for (const std::string& n : names_) out.push_back(Render(n));
    return out;
}

namespace {
// The music of one world on its way: once started, a worker renders the pieces in order; a
// piece wanted before the worker reaches it is rendered by whoever wants it.
struct MusicJob {
    struct Piece {
        std::string name;
        std::atomic<bool> claimed{false};
        std::promise<AudioSystem::ClipSamples> promise;
        std::shared_future<AudioSystem::ClipSamples> done;
    };
    std::shared_ptr<const ClipGenerator> gen;
    // One allocation per piece: the atomic flag cannot be moved, and the clip functions keep raw
    // Piece pointers while the vector grows.
    std::vector<std::unique_ptr<Piece>> pieces;
    std::atomic<bool> cancel{false};
    BackgroundThread worker;  // without threads, every piece is rendered when first wanted

    // Only whoever set `claimed` may call this, as a second set_value would throw. A failed render
    // still reaches set_value, so waiters are released with an empty clip.
    void Make(Piece& p) {
        AudioSystem::ClipSamples out;
        try {
            ClipGenerator::Clip c = gen->Render(p.name, &cancel);
            // Kept as 16-bit from here on; the float render goes with this scope.
            out.pcm.resize(c.samples.size());
            for (size_t i = 0; i < c.samples.size(); ++i) out.pcm[i] = AudioClip::ToPcm(c.samples[i]);
            out.sampleRate = out.pcm.empty() ? 0 : c.sampleRate;
        } catch (...) {  // out of memory: the piece stays missing, the game goes on
            out = {};
        }
        p.promise.set_value(std::move(out));
    }
    AudioSystem::ClipSamples Finish(Piece& p) {
        // exchange returns the old value, so exactly one caller sees false and renders. The others
        // block in get() until that render is done.
        if (!p.claimed.exchange(true)) Make(p);
        return p.done.get();
    }
};
}  // namespace

// Gives the length without rendering, so a clip can be registered ahead of its samples: 0.5 s at
// 22050 Hz is 11025 + 1 = 11026 frames.
size_t ClipGenerator::EffectFrames(const std::string& name) const {
    auto e = effects_.find(name);
    if (e == effects_.end()) return 0;
    // As SynthPatch::Render sizes its output for a note of no gate.
    return static_cast<size_t>(std::ceil(e->second->Duration(0) * e->second->sampleRate)) + 1;
}

void ClipGenerator::LoadInto(AudioSystem& audio, const std::string& contentDir, bool renderEffects) {
    auto gen = std::make_shared<ClipGenerator>();
    gen->AddDirectory((fs::path(contentDir) / "audio").string());
    // Must be done before the jobs start: from then on several threads read the generator without
    // a lock.
    gen->Resolve();
    // Effects render on a worker of their own from here on, while the templates load and the
    // window opens; a first use waits for its own. Music waits for StartBackgroundWork.
    auto effects = std::make_shared<MusicJob>();
    auto music = std::make_shared<MusicJob>();
    effects->gen = gen;
    music->gen = gen;
    for (const std::string& name : gen->Names()) {
        MusicJob& job = gen->IsMusic(name) ? *music : *effects;
        auto piece = std::make_unique<MusicJob::Piece>();
        piece->name = name;
        piece->done = piece->promise.get_future().share();
        MusicJob::Piece* raw = piece.get();
        job.pieces.push_back(std::move(piece));
        // The jobs outlive every call: the system holds these until it goes.
        if (gen->IsMusic(name)) {
            const MusicSequencer& m = *gen->music_.at(name);
            audio.AddClipLater(
                name, [music, raw] { return music->Finish(*raw); }, m.FrameCount(), m.SampleRate());
        } else {
            audio.AddClipLater(
                name, [effects, raw] { return effects->Finish(*raw); }, gen->EffectFrames(name),
                gen->effects_.at(name)->sampleRate);
        }
    }
    // Reads the vector without a lock, which works because both workers start after the last
    // push_back.
    auto run = [](MusicJob* job) {
        for (auto& p : job->pieces)
            if (!job->cancel && !p->claimed.exchange(true)) job->Make(*p);
    };
    if (renderEffects && !effects->pieces.empty()) {
        // A raw pointer is enough: the job owns its worker, and the clip and shutdown functions
        // keep the job alive.
        MusicJob* raw = effects.get();
        effects->worker.Start([raw, run] { run(raw); });
    }
    if (!music->pieces.empty()) {
        MusicJob* raw = music.get();
        audio.AddBackgroundWork([raw, run] { raw->worker.Start([raw, run] { run(raw); }, true); });
    }
    audio.OnShutdown([effects, music] {
        for (MusicJob* job : {effects.get(), music.get()}) {
            // Set before Join so the worker starts no further piece. A music render in progress
            // sees the flag too; an effect render does not, so Join waits for that one to end.
            job->cancel = true;
            job->worker.Join();
        }
    });
}

}  // namespace hd
