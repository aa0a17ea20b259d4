#include "state/VarsManager.h"

#include <cmath>
#include <vector>

#include "core/Names.h"
#include "core/Records.h"
#include "core/Saturating.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "presentation/AudioManager.h"
#include "state/GameProcesses.h"
#include "state/RewardController.h"

namespace game {

void VarsManager::Describe(hd::ClassBuilder<VarsManager>& b) {
    b.Field("doesDamage", &VarsManager::doesDamage)
        .Field("extraBulletSpeed", &VarsManager::extraBulletSpeed)
        .Field("currentMoney", &VarsManager::currentMoney)
        .Field("currentPositronium", &VarsManager::currentPositronium)
        .Field("unlockFractions", &VarsManager::unlockFractions)
        .Field("eventChance", &VarsManager::eventChance)
        .Field("unlockEvents", &VarsManager::unlockEvents)
        .Field("runKeyGenerator", &VarsManager::runKeyGenerator)
        .Field("toLevel", &VarsManager::toLevel)
        .Field("maxBossBody", &VarsManager::maxBossBody)
        .Field("maxBossWings", &VarsManager::maxBossWings)
        .Field("maxBossTails", &VarsManager::maxBossTails)
        .Field("maxBossCabines", &VarsManager::maxBossCabines)
        .Field("maxBossSuperWeapons", &VarsManager::maxBossSuperWeapons)
        .Field("maxBossMinies", &VarsManager::maxBossMinies)
        .Field("maxBossUnderMinies", &VarsManager::maxBossUnderMinies)
        .Field("backgrounds", &VarsManager::backgrounds)
        .Field("maxStationCores", &VarsManager::maxStationCores)
        .Field("maxStationRights", &VarsManager::maxStationRights)
        .Field("maxStationLefts", &VarsManager::maxStationLefts)
        .Field("maxStationDowns", &VarsManager::maxStationDowns)
        .Field("maxStationUps", &VarsManager::maxStationUps)
        .Field("planets", &VarsManager::planets)
        .Field("deleteInfo", &VarsManager::deleteInfo)
        .Field("mainMenu", &VarsManager::mainMenu)
        .Method("Initialize", &VarsManager::Initialize)
        .Method("FinishLevel", &VarsManager::FinishLevel);
}

void VarsManager::OnCreate() {
    if (deleteInfo) {
        Store().DeleteAll();
        Log("Cleared");
    }
    if (instance == nullptr) instance = this;
    GetWorld().DontDestroyOnLoad(&instance->Owner());
    Initialize();
}

void VarsManager::OnStart() {
    if (runKeyGenerator) {
        for (int n = 1; n <= toLevel; ++n) {
            KreateKey(n);
            CreateBossKey();
            CreateLocationKey();
        }
    }
    if (!shell) {
        if (hd::GameObject* s = Find(hd::names::kAwakeShell)) Destroy(s);
    }
    shell = false;
}

void VarsManager::Initialize() {
    hd::SettingsStore& s = Store();
    auto i = [&](const char* key, int v) {
        if (!s.HasKey(key)) s.SetInt(key, v);
    };
    auto f = [&](const char* key, float v) {
        if (!s.HasKey(key)) s.SetFloat(key, v);
    };
    auto str = [&](const char* key, const char* v) {
        if (!s.HasKey(key)) s.SetString(key, v);
    };
    i("Meeting", 0);
    i("LevelIndex", 1);
    if (!s.HasKey("KeyLevel")) s.SetString("KeyLevel", KreateKey(1));
    if (!s.HasKey("KeyBoss")) s.SetString("KeyBoss", CreateBossKey());
    if (!s.HasKey("KeyLocation")) s.SetString("KeyLocation", CreateLocationKey());
    i("CodeShip", 2);
    i("CodeGun", 0);
    i("Device", 0);
    i("BlusterGun", 0);
    i("Torpedo", 0);
    i("DamageUpgrade", 0);
    f("FirerateMultiplier", 1.0f);
    i("TotalMoney", 70);
    i("Positronium", 1);
    i("WeaponUpgrade", 0);
    i("ShipUpgrade", 0);
    i("MediumShipAura", 0);
    i("BossesDefeat", 0);
    i("RaresDefeat", 0);
    i("FireThrower", 0);
    i("EliteDefeat", 0);
    i("HighDefeat", 0);
    i("NoDamageBoss", 0);
    i("NoDamageLvl", 0);
    i("AddCycles", 0);
    i("ToolMode", 1);
    str("Language", "en");
    f("Sensivity", 1.0f);
    i("GraphicPreset", 1);
    i("Ambient", 1);
    i("SoundSlowing", 1);
    f("CSR", 0.0f);
    f("CSG", 255.0f);
    f("CSB", 201.0f);
    i("DroneShipArmor", 1);
    i("TachionGun", 1);
    i("ShotGun", 1);
    i("Difficulty", 0);
    s.Save();
}

void VarsManager::FinishLevel() {
    if (GameProcesses::instance) GameProcesses::instance->alive = false;
    hd::SettingsStore& s = Store();
    s.SetInt("TotalMoney", hd::SaturatingAdd(s.GetInt("TotalMoney"), currentMoney));
    s.SetInt("Positronium", hd::SaturatingAdd(s.GetInt("Positronium"), currentPositronium));
    if (RewardController* reward = RewardController::instance.Get()) {
        reward->SetCosmiliteReward(currentMoney);
        if (currentPositronium > 0) reward->SetPositroniumReward(currentPositronium);
    }
    if (AudioManager::instance) AudioManager::instance->SetSnapshot(4);
}

std::string VarsManager::KreateKey(int n) {
    float hp = n <= 5 ? 10.0f : n <= 20 ? 11.5f : n <= 40 ? 13.0f : n <= 55 ? 14.5f : n <= 70 ? 16.0f : 17.5f;
    // n + 7 is capped at 15 below; written so that a hand-edited level number cannot overflow it.
    int cl = n > 8 ? 15 : n + 7;
    int cm = n / 2 + 3;  // floor(n * 0.5) for n >= 1
    int ch = n / 3 + 1;
    int ce = static_cast<int>(std::floor((n - 9.0) * 0.125));
    if (ce > 4) ce = 4;
    int r = RandomInt(1, 101);
    int type = r >= 90 ? 4 : r >= 80 ? 3 : r >= 70 ? 2 : 1;
    if (n % 5 == 0) {
        type = 5;
        cl = 10;
        cm = 5;
        ch = 3;
    }
    if (n <= 4) type = 1;
    int maxEn = n <= 10 ? 11 : n <= 20 ? 12 : n <= 30 ? 14 : n <= 40 ? 15 : 16;
    float othM = 1;
    if (cl > 15) cl = 15;
    if (cm > 12) cm = 12;
    if (ch > 10) ch = 10;
    if (ce < 0) ce = 0;

    std::vector<std::string> f;
    f.push_back(hd::FloatToText(hp));
    for (int v : {6, 8, 6, 7, cl, cm, ch, ce, type, maxEn}) f.push_back(hd::IntToText(v));
    f.push_back(hd::FloatToText(othM));

    int fraction;
    if (n <= 4) {
        fraction = RandomInt(0, 4);
    } else {
        int draw = RandomInt(0, 100);
        if (n <= 40 || draw >= eventChance)
            fraction = RandomInt(0, unlockFractions);
        else
            fraction = 30 + RandomInt(0, unlockEvents);
    }
    ppFract = fraction;
    f.push_back(hd::IntToText(fraction));
    Store().SetInt("Fraction", fraction);
    Store().SetInt("TypeZone", type);
    f.push_back(hd::IntToText(RandomInt(0, maxBossBody)));
    f.push_back(hd::IntToText(RandomInt(5, 9)));

    CheckBossComponents(n);
    const std::string minis = CreateMiniKey(maxBossMinies);
    Store().SetString("MiniKey", minis);
    Store().SetString("UnderMiniKey", CreateMiniKey(maxBossUnderMinies));
    return hd::JoinRecord(f);
}

std::string VarsManager::CreateMiniKey(int limit) {
    std::vector<std::string> f;
    for (int k = 0; k < 15; ++k) f.push_back(hd::IntToText(RandomInt(0, limit)));
    return hd::JoinRecord(f);
}

std::string VarsManager::CreateBossKey() {
    std::vector<std::string> f;
    for (int limit : {maxBossBody, maxBossWings, maxBossCabines, maxBossTails, maxBossSuperWeapons})
        f.push_back(hd::IntToText(RandomInt(0, limit)));
    return hd::JoinRecord(f);
}

std::string VarsManager::CreateLocationKey() {
    std::vector<std::string> f;
    auto draw = [&](int lo, int hi) { f.push_back(hd::IntToText(RandomInt(lo, hi))); };
    draw(0, backgrounds);
    draw(0, 4);
    draw(3, 33);
    draw(3, 33);
    draw(3, 33);
    draw(0, maxStationCores);
    draw(0, maxStationRights);
    draw(0, maxStationLefts);
    draw(0, maxStationDowns);
    draw(0, maxStationUps);
    draw(0, 360);
    draw(0, planets);
    draw(0, 360);
    draw(0, 30);
    draw(0, 70);
    return hd::JoinRecord(f);
}

void VarsManager::CheckBossComponents(int lvl) {
    if (lvl >= 20) {
        maxBossMinies = 11;
        maxBossUnderMinies = 10;
    }
    if (lvl >= 40) {
        maxBossMinies = 14;
        maxBossUnderMinies = 12;
    }
    if (lvl >= 55) {
        maxBossMinies = 17;
        maxBossUnderMinies = 14;
    }
}

}  // namespace game
