#pragma once
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {

// Plays named clips on demand, one at a time. A non-looping clip stops at its end and leaves
// its last pose in place.
class Animation : public Component {
public:
    PooledVector<AnimationClip> clips;
    Name clip;                      // the default clip; empty: the first one
    bool playAutomatically = true;  // play the default clip whenever the component is enabled
    float speed = 1;                // playback speed; 2 plays a clip in half its length
    bool unscaledTime = false;      // advance on real time, also while the game is paused

    // Starts the clip from its beginning; an empty name plays the default clip.
    void Play(const std::string& name);
    // Stops where it is; the pose stays.
    void Stop();
    bool IsPlaying() const { return playing_; }
    // The clip playing or last played; empty when none.
    const std::string& CurrentClip() const;
    float ClipTime() const { return player_.Time(); }

    void OnEnable() override;
    void OnFrame() override;

    static void Describe(ClassBuilder<Animation>& b);

private:
    int ClipIndex(const std::string& name) const;
    void Warn(const std::string& what);

    int current_ = -1;
    bool playing_ = false;
    ClipPlayer player_;
    std::unordered_set<std::string> warned_;
};

}  // namespace hd
