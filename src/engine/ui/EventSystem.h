#pragma once

namespace hd {

class World;
class GameObject;
struct InputFrame;

// Pointer events for interface elements and taps on colliders. The world calls Process() at the
// start of every frame with that frame's input, and ForgetObject() for destroyed objects.
class EventSystem {
public:
    explicit EventSystem(World& world) : world_(world) {}
    ~EventSystem();
    void Process(const InputFrame& input);
    void ForgetObject(GameObject& obj);

private:
    World& world_;
};

}  // namespace hd
