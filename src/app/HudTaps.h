#pragma once
#include <optional>

#include "core/Math.h"
#include "engine/input/PadPointer.h"

namespace hd {
class World;
}

namespace game {

// Where the keys' ability and enhancer presses tap: the ability button "Activate" of the HUD,
// and the enhancer button shown in slow motion (an object with an `EnhButton`). Play-area
// pixels; nothing when the button is not on the screen.
std::optional<hd::Vec2> HudTapPoint(hd::World& world, hd::PadPointer::Button which);

}  // namespace game
