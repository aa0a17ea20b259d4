/*
 * Plays voices through OpenAL, sharing a limited set of sources among them. A voice is only a
 * record of settings until Play takes a source for it; setters store their value and pass it on if
 * a source is attached. Stopped voices keep their source until it is needed elsewhere, and a voice
 * without one runs on in silence. Device calls go through Ready, which fails once the device is
 * lost, so the records stay correct while nothing sounds. Clip buffers are uploaded once and
 * shared by the voices that play them.
 */
#include "engine/audio/openal/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
// The browser's OpenAL has no extensions: no low-pass there, and no disconnect to watch for.
#if __has_include(<AL/efx.h>)
#include <AL/alext.h>
#include <AL/efx.h>
#define HD_OPENAL_EFX 1
#else
#define HD_OPENAL_EFX 0
#endif

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

namespace hd {

// Extension functions are looked up at run time. The struct is kept only when all four are found,
// so a non-null efx_ means each can be called.
struct OpenAlBackend::Efx {
#if HD_OPENAL_EFX
    LPALGENFILTERS genFilters = nullptr;
    LPALDELETEFILTERS deleteFilters = nullptr;
    LPALFILTERI filteri = nullptr;
    LPALFILTERF filterf = nullptr;
#endif
};

namespace {
ALCdevice* Dev(void* p) {
    return static_cast<ALCdevice*>(p);
}
ALCcontext* Ctx(void* p) {
    return static_cast<ALCcontext*>(p);
}

constexpr float kShelfReferenceHz = 5000.0f;

// Response of a first-order low-pass: about 0.707 at the cutoff itself, and with a 1000 Hz cutoff
// at 5000 Hz, 1 / sqrt(1 + 25), about 0.196. The floor of 1 Hz keeps a zero or negative cutoff
// from breaking the division.
float FirstOrderGain(float cutoffHz, float atHz) {
    float r = atHz / std::max(cutoffHz, 1.0f);
    return 1.0f / std::sqrt(1.0f + r * r);
}
}  // namespace

OpenAlBackend::OpenAlBackend(std::string deviceName, int maxSources)
    : deviceName_(std::move(deviceName)), maxSources_(std::max(1, maxSources)) {}

OpenAlBackend::~OpenAlBackend() {
    // Open sets device and context together and only on success, so without a device there is
    // nothing to undo.
    if (!device_) return;
    if (context_) {
        alcMakeContextCurrent(Ctx(context_));
        // OpenAL refuses to delete a buffer that a source still uses. Sources are therefore
        // stopped, detached and deleted first, then the buffers and filters, all while the context
        // is current.
        for (unsigned s : sources_) {
            alSourceStop(s);
            alSourcei(s, AL_BUFFER, 0);
#if HD_OPENAL_EFX
            if (efx_) alSourcei(s, AL_DIRECT_FILTER, AL_FILTER_NULL);
#endif
        }
        if (!sources_.empty()) alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
        for (auto& [serial, b] : buffers_)
            if (b) alDeleteBuffers(1, &b);
#if HD_OPENAL_EFX
        if (efx_)
            for (GroupFilter& g : groups_)
                if (g.filter) efx_->deleteFilters(1, &g.filter);
#endif
        // A context should not be current when it is destroyed, and the device can close only
        // after its context is gone.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(Ctx(context_));
    }
    alcCloseDevice(Dev(device_));
}

float OpenAlBackend::GainHfForCutoff(float cutoffHz) {
    if (!std::isfinite(cutoffHz) || cutoffHz >= AudioMixer::kOpenCutoff) return 1.0f;
    // Dividing by the response at the open cutoff makes the gain reach 1 exactly there, so a sweep
    // up to fully open ends without a jump.
    float g = FirstOrderGain(cutoffHz, kShelfReferenceHz) /
              FirstOrderGain(AudioMixer::kOpenCutoff, kShelfReferenceHz);
#if HD_OPENAL_EFX
    return std::clamp(g, AL_LOWPASS_MIN_GAINHF, AL_LOWPASS_MAX_GAINHF);
#else
    return std::clamp(g, 0.0f, 1.0f);
#endif
}

std::string OpenAlBackend::DeviceName() const {
    if (!device_) return "";
    auto* dev = static_cast<ALCdevice*>(device_);
    // Where the extension exists its name is the fuller one; the plain specifier may name only the
    // driver.
    const ALCchar* name = alcIsExtensionPresent(dev, "ALC_ENUMERATE_ALL_EXT") == ALC_TRUE
                              ? alcGetString(dev, ALC_ALL_DEVICES_SPECIFIER)
                              : alcGetString(dev, ALC_DEVICE_SPECIFIER);
    return name ? name : "";
}

bool OpenAlBackend::Open() {
    // A repeated call reports the first success and does not open a second device.
    if (device_) return context_ != nullptr;
    ALCdevice* dev = alcOpenDevice(deviceName_.empty() ? nullptr : deviceName_.c_str());
    if (!dev) return false;
    ALCcontext* ctx = alcCreateContext(dev, nullptr);
    if (!ctx || !alcMakeContextCurrent(ctx)) {
        // Undone in reverse order with the members still unset, so Open can be tried again.
        if (ctx) alcDestroyContext(ctx);
        alcCloseDevice(dev);
        return false;
    }
    device_ = dev;
    context_ = ctx;
    // Sounds are not placed in space: no distance attenuation, no panning.
    alDistanceModel(AL_NONE);
    canCheckConnection_ = alcIsExtensionPresent(dev, "ALC_EXT_disconnect") == ALC_TRUE;
#if HD_OPENAL_EFX
    if (alcIsExtensionPresent(dev, ALC_EXT_EFX_NAME) == ALC_TRUE) {
        auto e = std::make_unique<Efx>();
        e->genFilters = reinterpret_cast<LPALGENFILTERS>(alGetProcAddress("alGenFilters"));
        e->deleteFilters = reinterpret_cast<LPALDELETEFILTERS>(alGetProcAddress("alDeleteFilters"));
        e->filteri = reinterpret_cast<LPALFILTERI>(alGetProcAddress("alFilteri"));
        e->filterf = reinterpret_cast<LPALFILTERF>(alGetProcAddress("alFilterf"));
        if (e->genFilters && e->deleteFilters && e->filteri && e->filterf) efx_ = std::move(e);
    }
#endif
    // Clears errors left by the setup calls, so that Update does not count them against the first
    // frame.
    alGetError();
    return true;
}

bool OpenAlBackend::Ready() {
    if (!context_ || lost_) return false;
    // OpenAL calls act on whichever context is current, so ours is put back if another took its
    // place.
    if (alcGetCurrentContext() != Ctx(context_)) alcMakeContextCurrent(Ctx(context_));
    return true;
}

OpenAlBackend::Voice* OpenAlBackend::Get(VoiceId v) {
    auto it = voices_.find(v);
    return it == voices_.end() ? nullptr : &it->second;
}

bool OpenAlBackend::HasSource(VoiceId v) const {
    auto it = voices_.find(v);
    return it != voices_.end() && it->second.source != 0;
}

AudioBackend::VoiceId OpenAlBackend::CreateVoice(int group) {
    VoiceId id = next_++;
    // Takes no source yet, so creating voices is not limited by the device. A negative group
    // becomes 0, which keeps the later cast to an index valid.
    voices_[id].group = std::max(0, group);
    return id;
}

// Hands the source back but leaves the playing flag alone: a voice that lost its source to another
// still counts as playing, silently, until Play is called again.
void OpenAlBackend::Release(Voice& voice) {
    if (!voice.source) return;
    if (Ready()) {
        alSourceStop(voice.source);
        alSourcei(voice.source, AL_BUFFER, 0);
    }
    // Done even when the device is lost, so the source is not missing from the books.
    free_.push_back(voice.source);
    voice.source = 0;
}

void OpenAlBackend::DestroyVoice(VoiceId v) {
    if (Voice* p = Get(v)) Release(*p);
    voices_.erase(v);
}

// Buffers are found by clip serial, not name, so a clip replaced under the same name gets its own.
// Returns 0 when the upload failed, and Play does nothing for such a voice.
unsigned OpenAlBackend::BufferFor(const AudioClip& clip) {
    auto it = buffers_.find(clip.Serial());
    if (it != buffers_.end()) return it->second;
    ALuint b = 0;
    // OpenAL keeps an error until it is read; reading it now makes the check below speak of this
    // call only.
    alGetError();
    alGenBuffers(1, &b);
    if (alGetError() != AL_NO_ERROR) b = 0;
    if (b) {
        // Clips hold 16-bit samples, which every device takes as they are. A stand-in (no
        // samples) uploads as its length of silence.
        std::vector<int16_t> silence;
        const std::vector<int16_t>* data = &clip.Pcm();
        if (data->empty()) {
            // At least one sample, so that a clip of no frames still gives a buffer with data.
            silence.assign(std::max<size_t>(1, clip.FrameCount()), 0);
            data = &silence;
        }
        // The size is in bytes: 22050 samples are passed as 44100.
        alBufferData(b, AL_FORMAT_MONO16, data->data(), static_cast<ALsizei>(data->size() * sizeof(int16_t)),
                     clip.SampleRate());
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &b);
            b = 0;
        }
    }
    buffers_[clip.Serial()] = b;  // a failed upload is not retried every time it plays
    return b;
}

void OpenAlBackend::QueueClip(VoiceId v, const AudioClip& clip) {
    Voice* p = Get(v);
    if (!p || !Ready()) return;
    p->buffer = BufferFor(clip);
    p->length = clip.Length();
    if (p->source) {
        // A source refuses a new buffer while it plays or is paused, so it stops first. Play must
        // be called again afterwards.
        alSourceStop(p->source);
        p->playing = false;
        alSourcei(p->source, AL_BUFFER, static_cast<ALint>(p->buffer));
    }
}

void OpenAlBackend::SetGain(VoiceId v, float gain) {
    Voice* p = Get(v);
    if (!p) return;
    // Stored even without a source, because Play applies it and TakeSource compares it when
    // choosing whom to cut off.
    p->gain = std::isfinite(gain) ? std::max(0.0f, gain) : 0.0f;
    if (p->source && Ready()) alSourcef(p->source, AL_GAIN, p->gain);
}

void OpenAlBackend::SetPitch(VoiceId v, float pitch) {
    Voice* p = Get(v);
    if (!p) return;
    float before = p->pitch;
    p->pitch = std::isfinite(pitch) ? std::clamp(pitch, 0.0f, 3.0f) : 1.0f;
    if (!p->source || !Ready()) return;
    // AL_PITCH must stay above 0: a pitch of 0 holds the source paused instead.
    if (p->pitch > 0) alSourcef(p->source, AL_PITCH, p->pitch);
    // Acts only when the pitch crosses 0: from 1 to 0 pauses, from 0 to 0.5 resumes, from 1 to 0.5
    // just changes speed.
    if (p->playing && (before > 0) != (p->pitch > 0)) {
        if (p->pitch > 0)
            alSourcePlay(p->source);  // resumes from the pause
        else
            alSourcePause(p->source);
    }
}

void OpenAlBackend::SetLoop(VoiceId v, bool loop) {
    Voice* p = Get(v);
    if (!p) return;
    p->loop = loop;
    if (p->source && Ready()) alSourcei(p->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

// Tries three ways in order: a new source below the limit, one whose voice has finished, then the
// quietest voice that does not loop. Returns 0 if none gives way. The caller owns the result,
// which is in neither free_ nor a voice.
unsigned OpenAlBackend::TakeSource(const Voice& forVoice) {
    if (free_.empty() && static_cast<int>(sources_.size()) < maxSources_) {
        ALuint s = 0;
        alGetError();
        alGenSources(1, &s);
        if (alGetError() == AL_NO_ERROR && s) {
            // Its position is then relative to the listener and left at the origin, so the sound
            // stays centred.
            alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
            sources_.push_back(s);
            free_.push_back(s);
        } else {
            // Lowering the limit to what exists keeps later calls from asking the device in vain.
            maxSources_ = static_cast<int>(sources_.size());  // the device has no more
        }
    }
    if (free_.empty()) {
        // Sources that finished on their own, or were stopped, come back first.
        for (auto& [id, other] : voices_) {
            if (!other.source) continue;
            ALint state = AL_STOPPED;
            // A voice already marked as stopped needs no query, as the default state frees it. One
            // paused by pitch 0 reports paused and keeps its source.
            if (other.playing) alGetSourcei(other.source, AL_SOURCE_STATE, &state);
            if (state == AL_STOPPED || state == AL_INITIAL) {
                other.playing = false;
                Release(other);
                break;
            }
        }
    }
    if (free_.empty()) {
        Voice* victim = nullptr;
        for (auto& [id, other] : voices_) {
            // Loops are spared: nothing would start one again after it lost its source, whereas a
            // short sound soon ends anyway.
            if (!other.source || other.loop) continue;
            if (!victim || other.gain < victim->gain ||
                (other.gain == victim->gain && other.startedAt < victim->startedAt))
                victim = &other;
        }
        if (!victim) return 0;
        // With voices at 0.2 and 0.5, a newcomer at 0.3 takes the source of the 0.2 one, while one
        // at 0.1 stays silent. A newcomer of equal gain or one that loops gets the source.
        if (!forVoice.loop && forVoice.gain < victim->gain) return 0;  // the newcomer is the quietest
        Release(*victim);
    }
    unsigned s = free_.back();
    free_.pop_back();
    return s;
}

void OpenAlBackend::ApplyFilter(const Voice& voice) {
#if HD_OPENAL_EFX
    if (!efx_ || !voice.source) return;
    size_t g = static_cast<size_t>(voice.group);
    // Filter 0 detaches, so a fully open group plays unfiltered, as does a group whose cutoff was
    // never set.
    unsigned filter = g < groups_.size() && groups_[g].gainHf < 1.0f ? groups_[g].filter : 0;
    alSourcei(voice.source, AL_DIRECT_FILTER, static_cast<ALint>(filter));
#else
    (void)voice;
#endif
}

void OpenAlBackend::Play(VoiceId v, float offsetSeconds) {
    Voice* p = Get(v);
    if (!p || !Ready() || !p->buffer) return;
    float offset = std::isfinite(offsetSeconds) ? std::max(0.0f, offsetSeconds) : 0.0f;
    // With a 2 s clip and an offset of 5, a loop starts at 1 s, while a single play is over and
    // returns without a source.
    if (offset >= p->length) {
        if (!p->loop || p->length <= 0) return;  // nothing left of it to hear
        offset = std::fmod(offset, p->length);
    }
    p->playing = true;
    // Gives every start a higher number, by which TakeSource picks the older of two equally quiet
    // voices.
    p->startedAt = ++playCount_;
    if (!p->source) {
        p->source = TakeSource(*p);
        if (!p->source) return;  // no source to spare: it runs on silently
        alSourcei(p->source, AL_BUFFER, static_cast<ALint>(p->buffer));
    }
    ALuint s = p->source;
    // Rewound, not only stopped: back at its start, and the browser's OpenAL can seek it (it
    // fails on a source that played its buffer through).
    alSourceRewind(s);
    // A reused source still carries the settings of its last voice, so gain, pitch, looping and
    // filter are all set before it plays.
    alSourcef(s, AL_GAIN, p->gain);
    alSourcef(s, AL_PITCH, p->pitch > 0 ? p->pitch : 1.0f);
    alSourcei(s, AL_LOOPING, p->loop ? AL_TRUE : AL_FALSE);
    ApplyFilter(*p);
    if (offset > 0) alSourcef(s, AL_SEC_OFFSET, offset);  // a rewound source takes it at the next play
    alSourcePlay(s);
    // Started and then paused, so it rests at the offset and SetPitch can resume it there once the
    // pitch rises above 0.
    if (p->pitch <= 0) alSourcePause(s);
}

void OpenAlBackend::Stop(VoiceId v) {
    Voice* p = Get(v);
    if (!p) return;
    // The source stays attached for a quick restart; the cleared flag lets TakeSource reclaim it
    // for another voice.
    p->playing = false;
    if (p->source && Ready()) alSourceStop(p->source);
}

void OpenAlBackend::SetGroupGain(int, float) {
    // Voice gains already carry their group chain.
}

void OpenAlBackend::SetGroupLowPass(int group, float cutoffHz) {
#if HD_OPENAL_EFX
    if (!efx_ || group < 0 || !Ready()) return;
    size_t g = static_cast<size_t>(group);
    if (g >= groups_.size()) groups_.resize(g + 1);
    GroupFilter& f = groups_[g];
    float gainHf = GainHfForCutoff(cutoffHz);
    // Compares with the last gain applied, not the last one asked for, so a slow sweep of tiny
    // steps still takes effect once they add up.
    if (f.filter && std::abs(gainHf - f.gainHf) < 1e-4f) return;
    if (!f.filter) {
        alGetError();
        efx_->genFilters(1, &f.filter);
        if (alGetError() != AL_NO_ERROR) f.filter = 0;
        // Without a filter the group stays unfiltered, and the next call tries to make one again.
        if (!f.filter) return;
        efx_->filteri(f.filter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
        efx_->filterf(f.filter, AL_LOWPASS_GAIN, 1.0f);
    }
    efx_->filterf(f.filter, AL_LOWPASS_GAINHF, gainHf);
    f.gainHf = gainHf;
    // A source copies a filter when it is attached, so every source of the group takes it again.
    for (auto& [id, voice] : voices_)
        if (voice.source && voice.group == group) ApplyFilter(voice);
#else
    (void)group;
    (void)cutoffHz;
#endif
}

void OpenAlBackend::Update() {
    if (!Ready()) return;
    // Counts frames that had an error, not single errors. The read also clears it for the next
    // frame.
    if (alGetError() != AL_NO_ERROR) ++errorFrames_;
    if (!canCheckConnection_) return;
#if HD_OPENAL_EFX
    // Starts as connected, so a query that writes nothing is not taken for a lost device.
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(Dev(device_), ALC_CONNECTED, 1, &connected);
    if (connected == ALC_FALSE) lost_ = true;  // unplugged: carry on silent
#endif
}

}  // namespace hd
