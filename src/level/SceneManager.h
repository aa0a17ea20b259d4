#pragma once
#include <string>
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {
class ParticleEmitter;
}  // namespace hd

namespace game {

// Level director: reads the level key, releases the spawn queue and detects a cleared level.
class SceneManager : public hd::Component {
public:
    std::vector<std::string> seeds;
    int codeLevel = 0;
    float hpMultiplier = 0;
    int unlockLow = 0;
    int unlockMedium = 0;
    int unlockHigh = 0;
    int unlockElite = 0;
    int countLow = 0;
    int countMedium = 0;
    int countHigh = 0;
    int countElite = 0;
    int typeLevel = 0;
    int colorRed = 0;
    int colorGreen = 0;
    int colorBlue = 0;
    int maxSceneCountEnemies = 0;
    float otherMultiplier = 0;
    float rewardMultiplier = 1.0f;
    hd::Ref<hd::ParticleEmitter> dust;
    hd::Ref<hd::ParticleEmitter> fog;
    std::vector<hd::Ref<hd::GameObject>> eventPS;
    std::vector<hd::Ref<hd::GameObject>> others;
    std::vector<hd::Ref<hd::GameObject>> addOthers;
    std::vector<hd::Ref<hd::GameObject>> bosses;
    std::vector<hd::Ref<hd::GameObject>> pointers;
    int fractionMode = 0;
    std::vector<int> enemies;
    int bossBodyID = 0;
    int sceneCountEnemies = 0;
    float reloadSpawn = 0;
    float reloading = 0;
    float reloadSpawnOther = 0;
    float reloadingOther = 0;
    int currentFraction = 0;
    std::vector<hd::Ref<hd::GameObject>> rares;
    std::vector<hd::Ref<hd::GameObject>> unicue;
    hd::Ref<hd::GameObject> pointer;
    static inline hd::Ref<SceneManager> instance;
    bool noDamage = true;
    std::vector<std::string> miniCodes;
    std::vector<std::string> underMiniCodes;
    std::vector<hd::Ref<hd::GameObject>> audioObjs;
    int bossThemeID = 0;
    hd::Ref<hd::GameObject> voider;
    hd::Ref<hd::GameObject> bossBar;
    float timercheck = 0;
    bool meeting = false;

    void OnCreate() override;
    void OnStart() override;
    void OnPhysics() override;

    void InvokeFinal();

    static void Describe(hd::ClassBuilder<SceneManager>& b);

private:
    void AddEnemy(int code);
    void AddSpecials(int rareDraw);
};

}  // namespace game
