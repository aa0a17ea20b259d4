#include "engine/ui/EventSystem.h"

namespace hd {
EventSystem::~EventSystem() = default;
void EventSystem::Process(const InputFrame&) {}
void EventSystem::ForgetObject(GameObject&) {}
}  // namespace hd
