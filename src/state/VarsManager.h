#pragma once
#include <string>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Owner of the saved state: writes every absent key's first-start default, holds the level's
// earnings and the key generators' limits, and pays the earnings at the end of a won level.
// Lives in the menu scene and survives scene loads.
class VarsManager : public hd::Component {
public:
    float doesDamage = 0;
    float extraBulletSpeed = 1.0f;
    int currentMoney = 0;
    int currentPositronium = 0;
    int unlockFractions = 5;
    int eventChance = 15;
    int unlockEvents = 1;
    int ppFract = 0;
    bool runKeyGenerator = false;
    int toLevel = 0;
    int maxBossBody = 4;
    int maxBossWings = 4;
    int maxBossTails = 4;
    int maxBossCabines = 4;
    int maxBossSuperWeapons = 4;
    int maxBossMinies = 8;
    int maxBossUnderMinies = 7;
    int backgrounds = 4;
    int maxStationCores = 3;
    int maxStationRights = 3;
    int maxStationLefts = 3;
    int maxStationDowns = 3;
    int maxStationUps = 3;
    int planets = 6;
    bool deleteInfo = false;
    bool mainMenu = false;

    static inline bool shell = true;
    static inline hd::Ref<VarsManager> instance;

    void OnCreate() override;
    void OnStart() override;

    void Initialize();
    void FinishLevel();
    // Each key is built in a text of its own kept here (made at a level's end, in play): valid
    // until the next key of its kind.
    const std::string& KreateKey(int levelIndex);
    const std::string& CreateBossKey();
    const std::string& CreateLocationKey();
    // Fifteen part indices below 'limit': the form of "MiniKey" and "UnderMiniKey".
    const std::string& CreateMiniKey(int limit);
    void CheckBossComponents(int lvl);

    static void Describe(hd::ClassBuilder<VarsManager>& b);

private:
    std::string levelKey_, bossKey_, locationKey_, miniKey_;
};

}  // namespace game
