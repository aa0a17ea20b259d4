/*
 * Defines four level-end hooks with empty bodies, so calling them changes nothing.
 */
#include "state/LevelEndHooks.h"

namespace game::LevelEndHooks {
void SetRunNotAlive() {}
void ShowCosmilite(int) {}
void ShowPositronium(int) {}
void SetSnapshot(int) {}
}  // namespace game::LevelEndHooks
