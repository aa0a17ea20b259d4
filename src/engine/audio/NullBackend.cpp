/*
 * Records what the audio system asks of a sound device without making a sound. Voices live in a
 * map by id, and calls with an unknown id do nothing. Destroyed voices leave their map nodes in
 * spare_, from which CreateVoice takes them again, so steady play need not allocate.
 */
#include "engine/audio/NullBackend.h"

#include "engine/audio/AudioClip.h"

namespace hd {

NullBackend::NullBackend() {
    spare_.reserve(kSpareVoices);
    // Each pass builds a node with room for a name and takes it out again, so voices_ ends up
    // empty and ids still start at 1.
    for (VoiceId id = 1; spare_.size() < kSpareVoices; ++id) {
        voices_[id].clip.reserve(kClipNameRoom);
        spare_.push_back(voices_.extract(id));
    }
}

AudioBackend::VoiceId NullBackend::CreateVoice(int group) {
    VoiceId id = next_++;
    if (!spare_.empty()) {  // a node of a voice gone before: no allocation
        auto node = std::move(spare_.back());
        spare_.pop_back();
        node.key() = id;
        // The string is taken out before the reset, so the room reserved in it passes on to the
        // new voice.
        std::string clip = std::move(node.mapped().clip);
        clip.clear();
        node.mapped() = Voice{};
        node.mapped().clip = std::move(clip);
        voices_.insert(std::move(node));
    }
    voices_[id].group = group;
    return id;
}

void NullBackend::DestroyVoice(VoiceId v) {
    auto node = voices_.extract(v);
    // Beyond kSpareVoices the node is freed; an unknown id yields an empty node and is skipped.
    if (node && spare_.size() < kSpareVoices) spare_.push_back(std::move(node));
}

NullBackend::Voice* NullBackend::Get(VoiceId v) {
    auto it = voices_.find(v);
    return it == voices_.end() ? nullptr : &it->second;
}

const NullBackend::Voice* NullBackend::FindVoice(VoiceId v) const {
    auto it = voices_.find(v);
    return it == voices_.end() ? nullptr : &it->second;
}

// Ids only grow and the map is sorted by id, which gives creation order. The pointers hold until
// their voice is destroyed.
std::vector<const NullBackend::Voice*> NullBackend::PlayingVoicesOf(const std::string& clip) const {
    std::vector<const Voice*> out;
    for (auto& [id, voice] : voices_)
        if (voice.playing && voice.clip == clip) out.push_back(&voice);
    return out;
}

void NullBackend::QueueClip(VoiceId v, const AudioClip& clip) {
    if (Voice* p = Get(v)) p->clip = clip.Name();
}
void NullBackend::SetGain(VoiceId v, float gain) {
    if (Voice* p = Get(v)) p->gain = gain;
}
void NullBackend::SetPitch(VoiceId v, float pitch) {
    if (Voice* p = Get(v)) p->pitch = pitch;
}
void NullBackend::SetLoop(VoiceId v, bool loop) {
    if (Voice* p = Get(v)) p->loop = loop;
}
void NullBackend::Play(VoiceId v, float offsetSeconds) {
    if (Voice* p = Get(v)) {
        p->playing = true;
        p->offset = offsetSeconds;
    }
}
void NullBackend::Stop(VoiceId v) {
    if (Voice* p = Get(v)) p->playing = false;
}

// Negative groups share slot 0. Growing the list moves its entries, so the reference is for
// immediate use.
NullBackend::Group& NullBackend::GroupAt(int group) {
    size_t i = group < 0 ? 0 : static_cast<size_t>(group);
    if (i >= groups_.size()) groups_.resize(i + 1);
    return groups_[i];
}
void NullBackend::SetGroupGain(int group, float gain) {
    GroupAt(group).gain = gain;
}
void NullBackend::SetGroupLowPass(int group, float cutoffHz) {
    GroupAt(group).lowPassHz = cutoffHz;
}

}  // namespace hd
