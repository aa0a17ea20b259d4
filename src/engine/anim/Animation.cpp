/*
 * Plays one clip at a time from a list. Play turns a name into an index and starts the player;
 * each frame then advances that clip, gathers the events that came due and calls them last.
 */
#include "engine/anim/Animation.h"

#include "engine/scene/World.h"

namespace hd {

void Animation::Describe(ClassBuilder<Animation>& b) {
    b.Field("clips", &Animation::clips)
        .Field("clip", &Animation::clip)
        .Field("playAutomatically", &Animation::playAutomatically)
        .Field("speed", &Animation::speed)
        .Field("unscaledTime", &Animation::unscaledTime)
        .Method("Play", &Animation::Play)
        .Method("Stop", &Animation::Stop);
}

// With duplicate names the first clip wins.
int Animation::ClipIndex(const std::string& name) const {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return static_cast<int>(i);
    return -1;
}

void Animation::Play(const std::string& name) {
    // An empty name falls back to the clip field, and if that is empty too, to the first clip in
    // the list.
    const std::string& wanted = name.empty() ? clip : name;
    int i = wanted.empty() ? (clips.empty() ? -1 : 0) : ClipIndex(wanted);
    if (i < 0) {
        Warn(wanted.empty() ? std::string("no clip to play") : "no clip named \"" + wanted + "\"");
        // A failed request leaves a clip that is already running untouched.
        return;
    }
    current_ = i;
    playing_ = true;
    player_.Start(clips[static_cast<size_t>(i)], *this);
}

void Animation::Stop() {
    // current_ is kept, so CurrentClip still names the stopped clip.
    playing_ = false;
}

const std::string& Animation::CurrentClip() const {
    // The function returns a reference, so the empty result needs an object that outlives the
    // call.
    static const std::string kNone;
    return current_ >= 0 && current_ < static_cast<int>(clips.size())
               ? clips[static_cast<size_t>(current_)].name
               : kNone;
}

void Animation::OnEnable() {
    if (playAutomatically && !clips.empty()) Play("");
}

void Animation::OnFrame() {
    if (!playing_) return;
    if (current_ < 0 || current_ >= static_cast<int>(clips.size())) {
        playing_ = false;  // the list was edited under the running clip
        return;
    }
    const AnimationClip& c = clips[static_cast<size_t>(current_)];
    float dt = unscaledTime ? Time().unscaledDelta : Time().delta;
    PooledVector<Name> due;
    player_.Advance(c, *this, dt * speed, due);
    if (!c.loop && player_.Finished()) playing_ = false;
    // Events run after playing_ is settled, so a Play or Stop made by a handler is not overwritten
    // by the end-of-clip check.
    player_.CallEvents(*this, due);
}

void Animation::Warn(const std::string& what) {
    // insert reports false for a message already in the set, so a fault repeated every frame is
    // logged once per component.
    if (!warned_.insert(what).second) return;
    Log("Animation on " + Owner().Path() + ": " + what);
}

}  // namespace hd
