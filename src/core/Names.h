/*
 * Holds the strings by which objects are tagged and looked up, so that users share one spelling.
 * They are plain character pointers: == between two of them compares addresses, and text has to be
 * compared through a string type or strcmp.
 */
#pragma once

// Tags compared by the game and names of objects looked up by name or path.
namespace hd::tags {
// A new tag must be added to kAll by hand as well, since the array does not pick it up.
inline constexpr const char* kPlayer = "Player";
inline constexpr const char* kEnemy = "Enemy";
inline constexpr const char* kMeteore = "Meteore";
inline constexpr const char* kEnemyTower = "EnemyTower";
inline constexpr const char* kEnemyShield = "EnemyShield";
inline constexpr const char* kShield = "Shield";
inline constexpr const char* kEnemyBullet = "EnemyBullet";
inline constexpr const char* kPlayerBullet = "PlayerBullet";
inline constexpr const char* kDeadZone = "DeadZone";
inline constexpr const char* kMainCamera = "MainCamera";
// Every tag of the game: the project's list, and what a world without content is given.
inline constexpr const char* kAll[] = {kPlayer, kEnemy,       kMeteore,      kEnemyTower, kEnemyShield,
                                       kShield, kEnemyBullet, kPlayerBullet, kDeadZone,   kMainCamera};
}  // namespace hd::tags

namespace hd::names {
inline constexpr const char* kTarget = "target";
inline constexpr const char* kPanel = "Panel";
// The suffix is part of the text, so an exact comparison with the bare panel name fails.
inline constexpr const char* kFomPanel = "FOMPANEL(Clone)";
inline constexpr const char* kPanelController = "PanelController";
inline constexpr const char* kEnemyManager = "EnemyManager";
inline constexpr const char* kBarrel0 = "Barrel0";
inline constexpr const char* kBarrel1 = "Barrel1";
inline constexpr const char* kBarrel2 = "Barrel2";
inline constexpr const char* kActivate = "Activate";
inline constexpr const char* kAwakeShell = "AwakeShell";
inline constexpr const char* kEnhancerClone = "Enhancer(Clone)";
inline constexpr const char* kDamageTake = "DamageTake";
// The middle segment repeats kPanel, and the next path repeats kFomPanel. Renaming either panel
// means changing its constant and each path through it.
inline constexpr const char* kHpLabelPath = "Canvas/Panel/HPLabel";
inline constexpr const char* kHpLabelFomPath = "Canvas/FOMPANEL(Clone)/HPLabel";
inline constexpr const char* kHpBarPath = "Canvas/Panel/backbar/bar";
inline constexpr const char* kSecondaryBarPath = "Canvas/Panel/backbarSecondary/bar";
inline constexpr const char* kDamageTakePath = "Canvas/Panel/DamageTake";
inline constexpr const char* kBossBackbar = "Bossbackbar";
inline constexpr const char* kBossHpLabel = "BossHPLabel";
inline constexpr const char* kBossBar = "bossbar";
}  // namespace hd::names
