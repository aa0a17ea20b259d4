#pragma once
#include "engine/scene/Component.h"

namespace hd {
class Image;
}  // namespace hd

namespace game {

// The HUD bar both launchers fill.
inline constexpr const char* kChargeBarPath = "Canvas/Panel/backbarSecondary/bar";
hd::Image* FindChargeBar(const hd::Component& launcher);

// The charge step both launchers share, once per frame tick: grows `timer` while the screen is held,
// shows timer / reload on the bar, and returns true when the screen was released this frame with a
// full charge, after which the caller launches and the charge and the bar are back at 0.
bool ChargeAndRelease(const hd::Component& launcher, hd::Image* bar, float reload, float& timer);

}  // namespace game
