#pragma once

namespace hd {
class SettingsStore;
}

namespace game {

// The saved "Difficulty": Normal is the game as it was made; Easy gives the ship twice its armour;
// Hard makes enemies tougher and quicker to fire, the ship a little frailer, and an enemy that gets
// past the ship pays nothing.
enum class Difficulty { Normal = 0, Easy = 1, Hard = 2 };

// What is saved; anything else (a hand-edited value) plays as Normal.
Difficulty SavedDifficulty(const hd::SettingsStore& store);

struct DifficultyRules {
    float enemyHitPoints = 1;  // factor on every enemy's hit points, bosses too
    float enemyFireRate = 1;   // factor on how often turrets fire
    float shipArmour = 1;      // factor on the ship's hit points
    bool escapesPay = true;    // an enemy reaching the bottom pays (and may drop) as if killed
};

DifficultyRules RulesOf(Difficulty d);

}  // namespace game
