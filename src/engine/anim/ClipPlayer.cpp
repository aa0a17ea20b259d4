/*
 * Drives the transforms and colours of live objects from a keyframed clip. Start rewinds the
 * clock, lets Bind turn track paths into objects and has Apply write the pose at time 0. Advance
 * then moves the clock, gathers the names of events passed and calls Apply again. Targets and
 * tracks share one index, so the target list has to match the clip's track list. Advance only
 * collects events; running them is left to a separate call of CallEvents.
 */
#include "engine/anim/ClipPlayer.h"

#include <cmath>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {

namespace {
// A clip far shorter than a frame would otherwise wrap thousands of times in one step.
constexpr int kMaxWrapsPerStep = 64;
}  // namespace

void ClipPlayer::Start(const AnimationClip& clip, Component& host) {
    time_ = 0;
    fresh_ = true;
    finished_ = false;
    // Binds even when the clip is the same as before, so children added or replaced since the last
    // start are found.
    Bind(clip, host);
    Apply(clip, host);
}

void ClipPlayer::Bind(const AnimationClip& clip, Component& host) {
    bound_ = &clip;
    // Kept, not rebuilt: the lists keep their room.
    targets_.resize(clip.tracks.size());
    // Entries survive the resize, so they are emptied first. Otherwise a track whose path is not
    // found would go on moving an object of the previous clip.
    for (Target& t : targets_) {
        t.object = nullptr;
        t.colors.clear();
    }
    GameObject& owner = host.Owner();
    for (size_t i = 0; i < clip.tracks.size(); ++i) {
        const AnimationClip::Track& tr = clip.tracks[i];
        GameObject* go = tr.path.empty() ? &owner : owner.FindChild(tr.path);
        if (!go) {
            Warn(host, "clip \"" + clip.name + "\": no object at \"" + tr.path + "\"");
            continue;
        }
        targets_[i].object = go;
        if (tr.property != AnimationClip::Property::Color && tr.property != AnimationClip::Property::Alpha)
            continue;
        // Colour lives in whichever component draws the object; any Rgba field named "color" is it.
        for (auto& c : go->Components())
            for (const FieldDesc& f : c->Class().fields)
                if (f.name == "color" && f.ops == &kRgbaOps)
                    targets_[i].colors.push_back({Ref<Component>(c.get()), &f});
        if (targets_[i].colors.empty())
            Warn(host, "clip \"" + clip.name + "\": " + go->Name() + " has no component with a colour");
    }
}

void ClipPlayer::Apply(const AnimationClip& clip, Component& host) {
    // Another clip address or a changed track count means the targets no longer line up with the
    // tracks by index.
    if (bound_ != &clip || targets_.size() != clip.tracks.size()) Bind(clip, host);
    using P = AnimationClip::Property;
    for (size_t i = 0; i < clip.tracks.size(); ++i) {
        GameObject* go = targets_[i].object.Get();
        if (!go) continue;
        const AnimationClip::Track& tr = clip.tracks[i];
        float v[4]{};
        AnimationClip::Sample(tr, time_, v);
        switch (tr.property) {
            case P::Position:
                go->transform.SetLocalPosition({v[0], v[1], v[2]});
                break;
            case P::Scale:
                go->transform.SetLocalScale({v[0], v[1], v[2]});
                break;
            case P::Rotation:
                go->transform.SetLocalRotation(v[0]);
                break;
            case P::Color:
            case P::Alpha:
                for (const ColorField& cf : targets_[i].colors) {
                    Component* c = cf.component.Get();
                    if (!c) continue;
                    // The cast holds because Bind accepted only fields whose ops are kRgbaOps.
                    auto& col = *static_cast<Rgba*>(cf.field->address(c));
                    if (tr.property == P::Color)
                        col = {v[0], v[1], v[2], v[3]};
                    else
                        col.a = v[0];
                }
                break;
        }
    }
}

// With a looping clip of length 1 at time 0.9, a dt of 0.3 gives t = 1.2. The first round takes
// events in (0.9, 1], the second those in [0, 0.2], and the time ends at 0.2.
void ClipPlayer::Advance(const AnimationClip& clip, Component& host, float dt, PooledVector<Name>& due) {
    if (!(dt > 0)) dt = 0;  // also catches NaN
    float len = clip.length;
    // A looping clip of length 0 is played as non-looping, since subtracting 0 from t would never
    // finish a pass.
    bool loop = clip.loop && len > 0;
    float t = time_ + dt;
    for (int wraps = 0;;) {
        float end = std::fmin(t, len);
        for (const AnimationClip::Event& e : clip.events)
            if ((fresh_ ? e.time >= time_ : e.time > time_) && e.time <= end) due.push_back(e.method);
        // Cleared after the first scan, so an event at the very start is not due again on the next
        // step.
        fresh_ = false;
        if (!loop || t < len) {
            time_ = end;
            if (!loop && time_ >= len) finished_ = true;
            break;
        }
        // A pass is complete; the next begins at 0 with the time left over.
        finished_ = true;
        t -= len;
        time_ = 0;
        fresh_ = true;
        // At the limit the whole passes still left are dropped along with their events; the
        // remainder is below one length, so the next round ends the loop.
        if (++wraps >= kMaxWrapsPerStep) t = std::fmod(t, len);
    }
    Apply(clip, host);
}

void ClipPlayer::CallEvents(Component& host, const PooledVector<Name>& methods) {
    if (methods.empty()) return;
    // A method may add or remove components: go by a snapshot of references.
    PooledVector<Ref<Component>> receivers;
    for (auto& c : host.Owner().Components()) receivers.emplace_back(c.get());
    for (const Name& m : methods) {
        bool received = false;
        for (const Ref<Component>& r : receivers) {
            Component* c = r.Get();
            if (c && CallMethod(*c, m)) received = true;
        }
        if (!received)
            Warn(host, "event \"" + m + "\": no component of " + host.Owner().Name() + " has that method");
    }
}

// Starting another clip does not clear the texts already seen, so a warning stays quiet for the
// life of the player.
void ClipPlayer::Warn(Component& host, const std::string& what) {
    // Once per text: a looping clip would otherwise repeat it every pass.
    if (!warned_.insert(what).second) return;
    host.Log(host.Class().name + " on " + host.Owner().Path() + ": " + what);
}

}  // namespace hd
