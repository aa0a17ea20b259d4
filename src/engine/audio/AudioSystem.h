#pragma once

namespace hd {

class World;

// Mixer and sources of one world. The world calls Update() once per frame with the real delta.
class AudioSystem {
public:
    explicit AudioSystem(World& world) : world_(world) {}
    ~AudioSystem();
    void Update(float unscaledDelta);

private:
    World& world_;
};

}  // namespace hd
