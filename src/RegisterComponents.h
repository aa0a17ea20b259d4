#pragma once

namespace game {
// Registers every component class, engine and game, with the class registry. Call once before
// a world loads data; calling again does nothing.
void RegisterComponents();
}  // namespace game
