#pragma once
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/scene/BlockPool.h"
#include "engine/scene/Ref.h"

namespace hd {

class Component;
class GameObject;
struct FieldDesc;

// Plays one clip for a host component (Animator or Animation): keeps the clip time, writes the
// sampled pose to the animated objects and collects the events passed.
class ClipPlayer {
public:
    // Rewinds to the clip's start, finds the animated objects and writes the first pose.
    void Start(const AnimationClip& clip, Component& host);
    // Moves on by dt seconds of clip time (looping clips wrap), writes the pose and appends the
    // methods of the events passed, in time order, to 'due'.
    void Advance(const AnimationClip& clip, Component& host, float dt, PooledVector<Name>& due);
    float Time() const { return time_; }
    // Non-looping clip: its end is reached. Looping clip: at least one whole pass has played.
    bool Finished() const { return finished_; }
    // Calls each method on every component of the host's object that has it. Events run after
    // the pose is written, so a method may start another clip on the host.
    void CallEvents(Component& host, const PooledVector<Name>& methods);

private:
    struct ColorField {
        Ref<Component> component;
        const FieldDesc* field = nullptr;
    };
    struct Target {
        Ref<GameObject> object;
        PooledVector<ColorField> colors;
    };
    void Bind(const AnimationClip& clip, Component& host);
    void Apply(const AnimationClip& clip, Component& host);
    void Warn(Component& host, const std::string& what);

    // Identity of the clip the targets were found for; compared, never dereferenced.
    const AnimationClip* bound_ = nullptr;
    PooledVector<Target> targets_;  // pooled: animated objects are spawned in play
    float time_ = 0;
    bool fresh_ = true;  // the pass has just begun: an event at its very start is still due
    bool finished_ = false;
    std::unordered_set<std::string> warned_;
};

}  // namespace hd
