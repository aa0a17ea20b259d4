/*
 * Keeps a clip library and carries sounds from a source's request to an audio backend. A source
 * joins the list through Hold, StartSound gives its sound a clip, and each Update advances times
 * first and then pushes the result to the backend as voices. The system keeps its own clock in
 * each sound's time, so a voice can be dropped, moved to another group or rebuilt on another
 * backend and go on from the same place. Sources with nothing left to play are let go at the end
 * of Update. Clips still being made wait in pending_ until Settle turns them into real ones.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/NullBackend.h"
#include "engine/audio/synth/ClipGenerator.h"
#include "engine/scene/World.h"

namespace hd {

// The null backend is installed and opened first, so backend_ can be used without a null check
// from here on.
AudioSystem::AudioSystem(World& world) : world_(world), backend_(std::make_unique<NullBackend>()) {
    backend_->Open();
    sources_.reserve(256);  // the sounding sources of a busy fight: the first shot of each does not grow it
    idle_.reserve(256);
    const auto& section = world_.GetProject().mixer;
    if (section && !section->empty()) mixer_.Configure(*section);
    groupGains_.resize(static_cast<size_t>(mixer_.GroupCount()));
    if (!world_.ContentDir().empty())
        ClipGenerator::LoadInto(*this, world_.ContentDir(), !world_.NeverAudible());
}

AudioSystem::~AudioSystem() {
    // The callbacks run while every member still exists, because work they wait for may still use
    // the system.
    for (auto& stop : shutdown_) stop();
    // Sources outliving the system (not expected: the world flushes them first) must not call
    // back into it.
    for (AudioSource* s : sources_) s->system_ = nullptr;
}

// The returned pointer is owned by clips_; replacing the name frees the old clip once no sound
// holds it.
const AudioClip* AudioSystem::AddClip(std::string name, std::vector<float> samples, int sampleRate) {
    if (sampleRate <= 0) {
        world_.Log("Audio: clip \"" + name + "\" has no valid sample rate; not added");
        return nullptr;
    }
    auto clip = std::make_shared<const AudioClip>(name, samples, sampleRate);
    const AudioClip* raw = clip.get();
    // Settle looks at reservations first, so one left here would later overwrite the clip being
    // added.
    pending_.erase(name);
    standIns_.erase(name);
    started_.try_emplace(name, 0);
    clips_[std::move(name)] = std::move(clip);
    return raw;
}

void AudioSystem::AddClipLater(std::string name, std::function<ClipSamples()> finish) {
    AddClipLater(std::move(name), std::move(finish), 0, 0);
}

void AudioSystem::AddClipLater(std::string name, std::function<ClipSamples()> finish, size_t frames,
                               int sampleRate) {
    if (!finish) return;
    // With the old clip gone, a finish that brings nothing leaves the name missing instead of
    // bringing the old sound back.
    clips_.erase(name);
    standIns_.erase(name);
    // Made now, not at a first start in play, which should not allocate.
    started_.try_emplace(name, 0);
    if (!device_ && sampleRate > 0 && frames > 0)
        standIns_[name] = std::make_shared<const AudioClip>(name, AudioClip::Silent{frames}, sampleRate);
    pending_[std::move(name)] = Pending{std::move(finish), sampleRate > 0 ? frames : 0, sampleRate};
}

void AudioSystem::StartBackgroundWork() {
    // A call made before a device is in use does not spend the single run; a later call can still
    // start the work.
    if (!device_ || backgroundStarted_) return;
    backgroundStarted_ = true;
    for (auto& start : background_) start();
    background_.clear();
}

// The name must not refer to the key inside pending_, since that entry is erased before the name
// is used again.
const AudioClip* AudioSystem::Settle(const std::string& name) const {
    auto p = pending_.find(name);
    if (p != pending_.end()) {
        // The callback is moved out and its entry erased before it runs, so each reservation is
        // finished at most once. If it brings no samples, later lookups return null without
        // waiting again.
        auto finish = std::move(p->second.finish);
        pending_.erase(p);
        ClipSamples done = finish();
        if (done.sampleRate > 0 && !done.pcm.empty())
            clips_[name] = std::make_shared<const AudioClip>(name, std::move(done.pcm), done.sampleRate);
        else if (done.sampleRate > 0)
            clips_[name] = std::make_shared<const AudioClip>(name, done.samples, done.sampleRate);
    }
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second.get();
}

const AudioClip* AudioSystem::FindClip(std::string_view name) const {
    return Settle(std::string(name));
}

void AudioSystem::LogOnce(const std::string& line) {
    if (logged_.insert(line).second) world_.Log(line);
}

int AudioSystem::GroupOf(const AudioSource& s) {
    int g = mixer_.GroupIndex(s.output);
    if (g >= 0) return g;
    LogOnce("Audio: no mixer group \"" + s.output + "\"; playing on Master");
    return 0;
}

// Clamps by itself because volume can be written between updates: a volume of 1.5 in a chain of
// gain 0.5 gives 0.5, not 0.75. An unknown group falls back to group 0 as in GroupOf, but without
// the log line.
float AudioSystem::EffectiveGain(const AudioSource& s) const {
    int g = std::max(0, mixer_.GroupIndex(s.output));
    return std::clamp(s.volume, 0.0f, 1.0f) * mixer_.ChainGain(g);
}

bool AudioSystem::UseBackend(std::unique_ptr<AudioBackend> backend) {
    // The new device is opened before anything is dropped, so a failure leaves current playback
    // untouched.
    if (!backend || !backend->Open()) {
        LogOnce("Audio: no sound device; running silent");
        return false;
    }
    // Voice ids mean something only to the backend that made them, so they go before the swap.
    // DropVoice leaves each sound's time alone, and the next Push starts it there on the new
    // device.
    for (AudioSource* s : sources_) {
        DropVoice(s->main_);
        for (Sound& o : s->oneShots_) DropVoice(o);
    }
    backend_ = std::move(backend);
    device_ = true;
    // Sounds that started on a stand-in get the real piece now that someone may hear it.
    auto settle = [this](Sound& sound) {
        if (!sound.data || !sound.data->IsStandIn()) return;
        Settle(*sound.name);
        auto it = clips_.find(*sound.name);
        if (it != clips_.end()) sound.data = it->second;
    };
    for (AudioSource* s : sources_) {
        settle(s->main_);
        for (Sound& o : s->oneShots_) settle(o);
    }
    standIns_.clear();
    return true;
}

void AudioSystem::Hold(AudioSource& s) {
    // Keeps a source from being listed twice, which would advance its sounds twice a frame.
    if (s.system_ == this) return;
    s.system_ = this;
    sources_.push_back(&s);
    // Every held source may fall idle in one update.
    if (idle_.capacity() < sources_.capacity()) idle_.reserve(sources_.capacity());
}

// Changes sources_, so it must not be called while that list is being walked; Update collects idle
// sources first for this reason.
void AudioSystem::Release(AudioSource& s) {
    DropVoice(s.main_);
    for (Sound& o : s.oneShots_) DropVoice(o);
    s.system_ = nullptr;
    sources_.erase(std::remove(sources_.begin(), sources_.end(), &s), sources_.end());
}

std::map<std::string, int> AudioSystem::StartedCounts() const {
    std::map<std::string, int> out;
    // Names enter the map with a count of 0 when their clip is registered, so those never started
    // are left out.
    for (const auto& [name, n] : started_)
        if (n > 0) out.emplace_hint(out.end(), name, n);
    return out;
}

std::string AudioSystem::StartedSummary() const {
    std::string line = "sounds played:";
    bool first = true;
    for (const auto& [name, n] : started_) {
        if (n == 0) continue;
        line += first ? " " : ", ";
        line += name + " " + std::to_string(n);
        first = false;
    }
    if (first) line += " none";
    return line;
}

// Prepares the sound only; its voice is made by the next Push. A missing clip is counted and
// marked as playing too.
void AudioSystem::StartSound(Sound& sound, const std::string& clipName) {
    auto started = started_.try_emplace(clipName, 0).first;
    ++started->second;
    DropVoice(sound);
    sound.data = nullptr;
    // With a device in use the reservation is ignored here, which leads to Settle and the real
    // clip.
    auto p = device_ ? pending_.end() : pending_.find(clipName);
    if (p != pending_.end() && p->second.frames > 0) {
        // Nobody hears it: a silent stand-in of the same length keeps time, nothing is rendered.
        auto& standIn = standIns_[clipName];
        if (!standIn)
            standIn = std::make_shared<const AudioClip>(clipName, AudioClip::Silent{p->second.frames},
                                                        p->second.sampleRate);
        sound.data = standIn;
    } else {
        Settle(clipName);
        auto it = clips_.find(clipName);
        if (it != clips_.end()) sound.data = it->second;
    }
    if (!sound.data) LogOnce("Audio: missing clip \"" + clipName + "\"");
    // Map nodes do not move and entries are not removed, so this pointer stays good while the
    // system lives.
    sound.name = &started->first;
    sound.time = 0;
    sound.playing = true;
    sound.fresh = true;
    sound.restart = true;
}

void AudioSystem::DropVoice(Sound& sound) {
    // Time and the playing flag stay as they are; restart makes the next Push begin a new voice at
    // that time.
    if (sound.voice != AudioBackend::kNoVoice) {
        if (sound.voiceRunning) backend_->Stop(sound.voice);
        backend_->DestroyVoice(sound.voice);
    }
    sound.voice = AudioBackend::kNoVoice;
    sound.voiceGroup = -1;
    sound.voiceRunning = false;
    sound.restart = true;
}

// With a 2 s clip at 1.9 s, a delta of 0.25 and pitch 1 give 2.15: a loop wraps to 0.15, a single
// play ends. A missing clip that does not loop has length 0, so it ends on the first call after
// its fresh one.
bool AudioSystem::Advance(Sound& sound, float delta, float pitch, bool loop) {
    if (sound.fresh) {
        sound.fresh = false;
        return true;
    }
    if (!sound.data && loop) return true;  // a missing clip loops as silence
    float length = sound.data ? sound.data->Length() : 0.0f;
    sound.time += delta * pitch;
    if (sound.time < length) return true;
    if (loop && length > 0) {
        // The remainder, not one subtraction, also covers a step longer than the whole clip.
        sound.time = std::fmod(sound.time, length);
        return true;
    }
    sound.time = 0;
    sound.playing = false;
    DropVoice(sound);
    return false;
}

void AudioSystem::Push(Sound& sound, const AudioSource& s, int group, float gain) {
    // A paused sound keeps its voice and only stops it. Once unpaused, voiceRunning is false and
    // Play below resumes at sound.time.
    if (!sound.playing || s.paused_ || !sound.data) {
        if (sound.voiceRunning) backend_->Stop(sound.voice);
        sound.voiceRunning = false;
        return;
    }
    if (sound.voice != AudioBackend::kNoVoice && sound.voiceGroup != group) DropVoice(sound);
    if (sound.voice == AudioBackend::kNoVoice) {
        sound.voice = backend_->CreateVoice(group);
        // The voice stays unset, so each later frame tries again and joins at the time reached by
        // then.
        if (sound.voice == AudioBackend::kNoVoice) return;  // out of voices: runs on silently
        sound.voiceGroup = group;
        backend_->QueueClip(sound.voice, *sound.data);
        sound.restart = true;
    }
    backend_->SetGain(sound.voice, gain * sound.volumeScale);
    backend_->SetPitch(sound.voice, s.pitch);
    // Only the main clip may loop; a looping one-shot voice would outlast the time kept for it.
    backend_->SetLoop(sound.voice, &sound == &s.main_ && s.loop);
    if (sound.restart || !sound.voiceRunning) {
        backend_->Play(sound.voice, sound.time);
        sound.voiceRunning = true;
        sound.restart = false;
    }
}

void AudioSystem::Update(float unscaledDelta) {
    // A negative, infinite or NaN delta counts as 0, so time never runs backwards or turns
    // invalid.
    float dt = std::isfinite(unscaledDelta) && unscaledDelta > 0 ? unscaledDelta : 0.0f;
    mixer_.Advance(dt);
    // The mixer holds still for the rest of the update: a group's gain is worked out once, not per source.
    groupGains_.resize(static_cast<size_t>(mixer_.GroupCount()));
    for (int g = 0; g < mixer_.GroupCount(); ++g) {
        groupGains_[static_cast<size_t>(g)] = mixer_.ChainGain(g);
        backend_->SetGroupGain(g, groupGains_[static_cast<size_t>(g)]);
        backend_->SetGroupLowPass(g, mixer_.ChainLowPass(g));
    }

    std::vector<AudioSource*>& idle = idle_;
    idle.clear();
    for (AudioSource* s : sources_) {
        // Data and behaviours write these fields directly; the device gets sane values only.
        s->volume = std::isfinite(s->volume) ? std::clamp(s->volume, 0.0f, 1.0f) : 0.0f;
        // A pitch that is not finite becomes normal speed, while such a volume becomes silence.
        s->pitch = std::isfinite(s->pitch) ? std::clamp(s->pitch, 0.0f, 3.0f) : 1.0f;
        int group = GroupOf(*s);
        float gain = s->volume * groupGains_[static_cast<size_t>(group)];
        Sound& main = s->main_;
        if (main.playing && (!main.name || *main.name != s->clip)) {
            main.playing = false;
            DropVoice(main);
        }
        if (!s->paused_) {
            if (main.playing) Advance(main, dt, s->pitch, s->loop);
            for (Sound& o : s->oneShots_) Advance(o, dt, s->pitch, false);
            // Advance has already dropped the voices of ended one-shots, so erasing them leaves no
            // voice behind.
            s->oneShots_.erase(std::remove_if(s->oneShots_.begin(), s->oneShots_.end(),
                                              [](const Sound& o) { return !o.playing; }),
                               s->oneShots_.end());
        }
        Push(main, *s, group, gain);
        for (Sound& o : s->oneShots_) Push(o, *s, group, gain);
        // A paused source with a sound still marked as playing is not idle, so it stays held and
        // can resume.
        if (!main.playing && s->oneShots_.empty()) idle.push_back(s);
    }
    for (AudioSource* s : idle) Release(*s);
    backend_->Update();
}

}  // namespace hd
