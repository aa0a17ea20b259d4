#pragma once
// The saved keys of a first start: every key with a default, and the keys that stay absent.
#include <string>
#include <utility>
#include <vector>

#include "engine/store/SettingsStore.h"

namespace saved_keys {

using Value = hd::SettingsStore::Value;

// Every key with a first-start default, and its default.
inline const std::vector<std::pair<std::string, Value>> kDefaults = {
    {"Meeting", 0},           {"LevelIndex", 1},       {"CodeShip", 2},
    {"CodeGun", 0},           {"Device", 0},           {"BlusterGun", 0},
    {"Torpedo", 0},           {"DamageUpgrade", 0},    {"FirerateMultiplier", 1.0f},
    {"TotalMoney", 70},       {"Positronium", 1},      {"WeaponUpgrade", 0},
    {"ShipUpgrade", 0},       {"MediumShipAura", 0},   {"BossesDefeat", 0},
    {"RaresDefeat", 0},       {"FireThrower", 0},      {"EliteDefeat", 0},
    {"HighDefeat", 0},        {"NoDamageBoss", 0},     {"NoDamageLvl", 0},
    {"AddCycles", 0},         {"ToolMode", 1},         {"Language", std::string("en")},
    {"Sensivity", 1.0f},      {"GraphicPreset", 1},    {"Ambient", 1},
    {"SoundSlowing", 1},      {"CSR", 0.0f},           {"CSG", 255.0f},
    {"CSB", 201.0f},          {"DroneShipArmor", 1},   {"TachionGun", 1},
    {"ShotGun", 1},           {"Difficulty", 0}};

inline const std::vector<std::string> kAbsentAtFirstStart = {
    "LowShipRegenerator", "HighShipTurret", "BerserkShipBooster", "MachineGun", "PlasmaGun", "RocketGun",
    "WaveGun",            "BubbleGun",      "FireGun",            "Testing",
    // Bindings are saved only once moved off their defaults.
    "BindKeyUp", "BindKeyDown", "BindKeyLeft", "BindKeyRight", "BindKeyFire", "BindKeyAbility", "BindKeyEnhancer",
    "BindKeyPause", "BindPadFire", "BindPadAbility", "BindPadEnhancer", "BindPadPause"};

}  // namespace saved_keys
