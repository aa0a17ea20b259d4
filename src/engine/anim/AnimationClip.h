#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/Name.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/BlockPool.h"

namespace hd {

// Keyframed animation of an object and its children. A track samples linearly between its keys
// and holds the first and last key outside them; an event names a reflected method that is
// called on the animated object's components once per pass. Every list is pooled and every text
// a name: spawning an animated object copies its clips without the system allocator.
struct AnimationClip {
    enum class Property { Position, Scale, Rotation, Color, Alpha };

    struct Key {
        float time = 0;
        float value[4]{};  // as many floats as the property has
    };
    struct Track {
        Name path;  // child relative to the animated object; empty: the object itself
        Property property = Property::Position;
        PooledVector<Key> keys;  // ascending time, never empty once loaded
    };
    struct Event {
        float time = 0;
        Name method;
    };

    Name name;
    float length = 0;  // seconds
    bool loop = false;
    PooledVector<Track> tracks;
    PooledVector<Event> events;  // ascending time

    // Floats in a value of the property: 3 for position and scale, 4 for colour, 1 otherwise.
    static int Width(Property p);
    static const char* PropertyName(Property p);
    static bool PropertyFromName(std::string_view name, Property& out);
    // The track's value at time t into out[0 .. Width).
    static void Sample(const Track& track, float t, float* out);
};

template <>
struct TypeOpsFor<AnimationClip> {
    static const TypeOps& Get();
};

}  // namespace hd
