#pragma once

namespace game {
// Registers every component class, engine and game, with the class registry. Call once before
// a world loads data; calling again does nothing.
void RegisterComponents();
// Puts the static state of the game classes (singletons, shared counters) back to program start;
// tests call it before each new world.
void ResetStatics();
}  // namespace game
