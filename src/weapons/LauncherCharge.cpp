#include "weapons/LauncherCharge.h"

#include <algorithm>

#include "engine/input/InputFrame.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"

namespace game {

hd::Image* FindChargeBar(const hd::Component& launcher) {
    hd::GameObject* obj = launcher.FindPath(kChargeBarPath);
    return obj ? obj->GetComponent<hd::Image>() : nullptr;
}

bool ChargeAndRelease(const hd::Component& launcher, hd::Image* bar, float reload, float& timer) {
    const hd::InputFrame& input = launcher.Input();
    if (input.held) timer += launcher.Time().delta;
    // A charge past full shows a full bar; a reload of 0 or less is full at once.
    const float fill = reload > 0 ? timer / reload : 1.0f;
    if (bar) bar->fillAmount = std::clamp(fill, 0.0f, 1.0f);
    if (!input.released || timer < reload) return false;
    timer = 0;
    if (bar) bar->fillAmount = 0;
    return true;
}

}  // namespace game
