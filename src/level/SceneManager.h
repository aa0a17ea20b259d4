#pragma once
#include <optional>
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
    // The fifteen fields of a level key.
    struct LevelKey {
        float hp = 10;
        int unL = 6, unM = 8, unH = 6, unE = 7;
        int cl = 8, cm = 3, ch = 1, ce = 0;
        int type = 1;
        int maxEn = 11;
        float othM = 1;
        int fraction = 0, body = 0, theme = 5;
    };
    // Null unless 'text' has fifteen fields that parse and lie in the ranges the generator gives.
    std::optional<LevelKey> ParseLevelKey(const std::string& text) const;
    // The saved level key, regenerated (and stored) when the store holds a broken one.
    LevelKey ReadLevelKey();
    // The fields of a saved mini key; a key that is not fifteen part indices is regenerated
    // (and stored), or read as an empty list when there is no generator.
    std::vector<std::string> ReadMiniKey(const char* key, bool under);
    void ApplyTypeAdjustments(int cl, int cm, int ch, int ce);

    void AddEnemy(int code);
    void AddSpecials(int rareDraw);
    // Spawns list[RandomInt(0, size)] at (RandomFloat(xMin, xMax), y, 0); an empty list spawns
    // nothing and draws nothing.
    hd::GameObject* SpawnRandom(const std::vector<hd::Ref<hd::GameObject>>& list, const std::string& what,
                                float xMin, float xMax, float y);
    hd::GameObject* SpawnAt(const std::vector<hd::Ref<hd::GameObject>>& list, int index,
                            const std::string& what, hd::Vec3 position, hd::GameObject* parent = nullptr);
    // One log line per list that a draw found empty or too short.
    void ReportMissing(const std::string& what);

    std::vector<std::string> reportedMissing_;
};

}  // namespace game
