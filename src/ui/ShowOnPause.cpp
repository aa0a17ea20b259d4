#include "ui/ShowOnPause.h"

#include <cmath>

#include "engine/scene/World.h"

namespace game {

void ShowOnPause::Describe(hd::ClassBuilder<ShowOnPause>& b) {
    b.Field("obj", &ShowOnPause::obj);
}

void ShowOnPause::OnFrame() {
    if (!obj) return;
    // Slow motion is exactly 0.1; the tolerance only absorbs float noise.
    const bool slowMotion = std::fabs(Time().scale - 0.1f) < 1e-4f;
    if (obj->ActiveSelf() != slowMotion) obj->SetActive(slowMotion);
}

}  // namespace game
