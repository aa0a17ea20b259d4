/*
 * Gives behaviours short calls for what their world offers: time, input, settings, random numbers,
 * lookup, spawning and delayed calls. Each call asks GetWorld anew and passes the work on; nothing
 * is kept here but the enabled flag.
 */
#include "engine/scene/Component.h"

#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"

namespace hd {

// Setting the same value again does nothing, so the world hears of real changes alone. The flag
// changes before the world is told, and outside a scene it changes silently.
void Component::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    if (owner_->InScene()) GetWorld().OnComponentEnabledChanged(*this);
}

TimeState& Component::Time() const {
    return GetWorld().Time();
}
SettingsStore& Component::Store() const {
    return GetWorld().Store();
}
const InputFrame& Component::Input() const {
    return GetWorld().Input();
}
// The class name tells a reader of log.txt which behaviour wrote a bare line such as "0".
void Component::Log(std::string_view line) const {
    GetWorld().Log(line, Class().name);
}
int Component::RandomInt(int min, int max) const {
    // Draws from the world's generator, not one of the component's own.
    return GetWorld().Rng().RandomInt(min, max);
}
float Component::RandomFloat(float min, float max) const {
    return GetWorld().Rng().RandomFloat(min, max);
}
GameObject* Component::Find(std::string_view name) const {
    return GetWorld().Find(name);
}
GameObject* Component::FindWithTag(std::string_view tag) const {
    return GetWorld().FindWithTag(tag);
}
GameObject* Component::FindPath(std::string_view path) const {
    return GetWorld().FindPath(path);
}
GameObject* Component::Spawn(const Ref<GameObject>& source, Vec3 position, float rotationZ,
                             GameObject* parent) const {
    return GetWorld().Spawn(source.Get(), position, rotationZ, parent);
}
void Component::Destroy(GameObject* obj, float delay) const {
    GetWorld().Destroy(obj, delay);
}
void Component::Invoke(std::string_view method, float seconds) {
    GetWorld().Invoke(*this, method, seconds);
}

}  // namespace hd
