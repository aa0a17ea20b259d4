/*
 * Reads keyframed clips from JSON, copies them and samples their tracks at a given time. ClipFrom
 * fills a local clip through ReadTrack and ReadKeyValue, checks and sorts it, and moves it over
 * the target as its last step. Reading sets up what playback counts on: tracks with at least one
 * key, keys and events in ascending time, no event after the clip's end. Sample works on a single
 * track and keeps no state, so calls may come in any order.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/Records.h"
#include "engine/anim/AnimJson.h"
#include "engine/data/LoadContext.h"

namespace hd {

using json = nlohmann::json;

namespace {

// Indexed by the value of the Property enum, in both directions, so the order here must match the
// enum.
constexpr const char* kPropertyNames[] = {"position", "scale", "rotation", "color", "alpha"};

// For a list value, out needs room for four floats, because the defaults are written even where
// the property is narrower. The size check has to end the read on a longer list, as the loop
// writes one float per element. [2, 3] gives 2, 3, 0 as a position and 2, 3, 1 as a scale; the
// colour [1, 0, 0] gives 1, 0, 0, 1.
void ReadKeyValue(const json& j, LoadContext& ctx, AnimationClip::Property p, float* out) {
    using P = AnimationClip::Property;
    if (p == P::Rotation || p == P::Alpha) {
        out[0] = AnimJson::FiniteNumber(j, ctx);
        return;
    }
    bool colour = p == P::Color;
    size_t lo = colour ? 3 : 2, hi = colour ? 4 : 3;
    if (!j.is_array() || j.size() < lo || j.size() > hi)
        ctx.Fail(colour ? "expected [r, g, b] or [r, g, b, a]" : "expected [x, y] or [x, y, z]");
    // Missing z keeps objects on the plane (position) or unscaled in depth (scale); missing
    // alpha is opaque.
    out[2] = p == P::Scale ? 1.0f : 0.0f;
    out[3] = 1.0f;
    for (size_t i = 0; i < j.size(); ++i) {
        LoadContext::Scope s(ctx, i);
        out[i] = AnimJson::FiniteNumber(j[i], ctx);
    }
}

AnimationClip::Track ReadTrack(const json& j, LoadContext& ctx) {
    AnimJson::ExpectObject(j, ctx, {"path", "property", "keys"}, "a track");
    AnimationClip::Track t;
    t.path = AnimJson::Text(j, ctx, "path", false);
    {
        // The property is read before the keys because it decides the shape of their values.
        std::string prop = AnimJson::Text(j, ctx, "property", true);
        LoadContext::Scope s(ctx, "property");
        if (!AnimationClip::PropertyFromName(prop, t.property))
            ctx.Fail("unknown property \"" + prop + "\" (position, scale, rotation, color or alpha)");
    }
    LoadContext::Scope s(ctx, "keys");
    auto it = j.find("keys");
    if (it == j.end() || !it->is_array() || it->empty())
        ctx.Fail("a track needs a list of [time, value] keys");
    for (size_t i = 0; i < it->size(); ++i) {
        LoadContext::Scope si(ctx, i);
        const json& k = (*it)[i];
        if (!k.is_array() || k.size() != 2) ctx.Fail("expected [time, value]");
        AnimationClip::Key key;
        {
            LoadContext::Scope st(ctx, size_t{0});
            key.time = AnimJson::FiniteNumber(k[0], ctx);
            if (key.time < 0) ctx.Fail("key time must not be negative");
            // Equal times pass and make a jump: with the values 5 and 9 both at time 1, Sample
            // nears 5 just before 1 and returns 9 at 1.
            if (!t.keys.empty() && key.time < t.keys.back().time) ctx.Fail("keys must be in time order");
        }
        LoadContext::Scope sv(ctx, size_t{1});
        ReadKeyValue(k[1], ctx, t.property, key.value);
        t.keys.push_back(key);
    }
    return t;
}

void ClipFrom(void* v, const json& j, LoadContext& ctx, const TypeOps&) {
    AnimJson::ExpectObject(j, ctx, {"name", "length", "loop", "tracks", "events"}, "a clip");
    AnimationClip c;
    c.name = AnimJson::Text(j, ctx, "name", false);
    c.loop = AnimJson::Flag(j, ctx, "loop", false);
    float lastTime = 0;
    if (auto it = j.find("tracks"); it != j.end()) {
        LoadContext::Scope s(ctx, "tracks");
        if (!it->is_array()) ctx.Fail("expected a list of tracks");
        for (size_t i = 0; i < it->size(); ++i) {
            LoadContext::Scope si(ctx, i);
            c.tracks.push_back(ReadTrack((*it)[i], ctx));
            // ReadTrack returns ordered, non-empty keys, so the last one is the track's latest.
            lastTime = std::max(lastTime, c.tracks.back().keys.back().time);
        }
    }
    if (auto it = j.find("events"); it != j.end()) {
        LoadContext::Scope s(ctx, "events");
        if (!it->is_array()) ctx.Fail("expected a list of events");
        for (size_t i = 0; i < it->size(); ++i) {
            LoadContext::Scope si(ctx, i);
            const json& e = (*it)[i];
            AnimJson::ExpectObject(e, ctx, {"time", "method"}, "an event");
            AnimationClip::Event ev;
            ev.time = AnimJson::NonNegative(e, ctx, "time", 0);
            ev.method = AnimJson::Text(e, ctx, "method", true);
            if (ev.method.empty()) ctx.Fail("an event needs a method name");
            lastTime = std::max(lastTime, ev.time);
            c.events.push_back(std::move(ev));
        }
    }
    // Without a length the clip ends at its last key or event.
    c.length = AnimJson::NonNegative(j, ctx, "length", lastTime);
    // Runs before the sort, so that i still gives the event's place in the data for the error.
    // Keys may lie past the length; they then shape only the slope up to the end.
    for (size_t i = 0; i < c.events.size(); ++i)
        if (c.events[i].time > c.length) {
            LoadContext::Scope s(ctx, "events");
            LoadContext::Scope si(ctx, i);
            LoadContext::Scope st(ctx, "time");
            ctx.Fail("the event lies after the clip's end (" + FloatToText(c.length) + " s)");
        }
    // Stable, so that events with the same time are called in data order.
    std::stable_sort(
        c.events.begin(), c.events.end(),
        [](const AnimationClip::Event& a, const AnimationClip::Event& b) { return a.time < b.time; });
    *static_cast<AnimationClip*>(v) = std::move(c);
}

void ClipCopy(void* dst, const void* src, const CopyContext&, const TypeOps&) {
    *static_cast<AnimationClip*>(dst) = *static_cast<const AnimationClip*>(src);
}

}  // namespace

int AnimationClip::Width(Property p) {
    switch (p) {
        case Property::Position:
        case Property::Scale:
            return 3;
        case Property::Color:
            return 4;
        case Property::Rotation:
        case Property::Alpha:
            return 1;
    }
    return 1;
}

const char* AnimationClip::PropertyName(Property p) {
    return kPropertyNames[static_cast<int>(p)];
}

// Leaves out untouched when the name is unknown. The loop bound has to follow the size of
// kPropertyNames.
bool AnimationClip::PropertyFromName(std::string_view name, Property& out) {
    for (int i = 0; i < 5; ++i)
        if (name == kPropertyNames[i]) {
            out = static_cast<Property>(i);
            return true;
        }
    return false;
}

// Writes only Width floats, and none for a track without keys, so the caller presets out.
void AnimationClip::Sample(const Track& track, float t, float* out) {
    int w = Width(track.property);
    const auto& k = track.keys;
    if (k.empty()) return;
    // Finds the first key strictly later than t, so of several keys at exactly t the last one
    // counts.
    auto next = std::upper_bound(k.begin(), k.end(), t, [](float x, const Key& key) { return x < key.time; });
    if (next == k.begin() || next == k.end()) {
        const Key& hold = next == k.begin() ? k.front() : k.back();
        std::copy(hold.value, hold.value + w, out);
        return;
    }
    const Key& a = *(next - 1);
    const Key& b = *next;
    // Keys at 1 and 3 with the values 10 and 20 give f = 0.25 and the value 12.5 at t = 1.5.
    // Rotation blends as a plain number too: from 350 to 10 it runs down through 180.
    float span = b.time - a.time;
    float f = span > 0 ? (t - a.time) / span : 1.0f;
    for (int i = 0; i < w; ++i) out[i] = a.value[i] + (b.value[i] - a.value[i]) * f;
}

const TypeOps& TypeOpsFor<AnimationClip>::Get() {
    static const TypeOps ops = [] {
        TypeOps o;
        o.name = "animation clip";
        o.fromJson = &ClipFrom;
        o.copy = &ClipCopy;
        return o;
    }();
    return ops;
}

}  // namespace hd
