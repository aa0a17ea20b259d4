#pragma once

namespace game::LevelEndHooks {
// The run state, the reward panel and the mixer of the level scene, reached through their
// singletons when they exist.
void SetRunNotAlive();
void ShowCosmilite(int count);
void ShowPositronium(int count);
void SetSnapshot(int id);
}  // namespace game::LevelEndHooks
