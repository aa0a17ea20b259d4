/*
 * Runs one level from a stored text key. Startup parses or repairs the key, turns it into enemy
 * counts, a cap and multipliers, then builds a queue of tier codes that the physics step releases
 * one at a time. OnCreate must come before OnStart, because the queue is built from the counts
 * left by the key and its level-type adjustments. OnPhysics drives three timers: one for spawns
 * from others, one for queued enemies and one for the check that nothing is left, which leads to
 * GameProcesses::Final.
 */
#include "level/SceneManager.h"

#include <algorithm>

#include "core/Names.h"
#include "core/Records.h"
#include "core/Rounding.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "level/EnemyList.h"
#include "state/GameProcesses.h"
#include "state/SavedKeys.h"
#include "state/VarsManager.h"

namespace game {

void SceneManager::Describe(hd::ClassBuilder<SceneManager>& b) {
    b.Field("seeds", &SceneManager::seeds)
        .Field("codeLevel", &SceneManager::codeLevel)
        .Field("hpMultiplier", &SceneManager::hpMultiplier)
        .Field("typeLevel", &SceneManager::typeLevel)
        .Field("maxSceneCountEnemies", &SceneManager::maxSceneCountEnemies)
        .Field("otherMultiplier", &SceneManager::otherMultiplier)
        .Field("rewardMultiplier", &SceneManager::rewardMultiplier)
        .Field("dust", &SceneManager::dust)
        .Field("fog", &SceneManager::fog)
        .Field("eventPS", &SceneManager::eventPS)
        .Field("others", &SceneManager::others)
        .Field("addOthers", &SceneManager::addOthers)
        .Field("bosses", &SceneManager::bosses)
        .Field("pointers", &SceneManager::pointers)
        .Field("sceneCountEnemies", &SceneManager::sceneCountEnemies)
        .Field("reloadSpawn", &SceneManager::reloadSpawn)
        .Field("reloadSpawnOther", &SceneManager::reloadSpawnOther)
        .Field("rares", &SceneManager::rares)
        .Field("unicue", &SceneManager::unicue)
        .Field("noDamage", &SceneManager::noDamage)
        .Field("miniCodes", &SceneManager::miniCodes)
        .Field("underMiniCodes", &SceneManager::underMiniCodes)
        .Field("audioObjs", &SceneManager::audioObjs)
        .Field("bossThemeID", &SceneManager::bossThemeID)
        .Field("voider", &SceneManager::voider)
        .Field("bossBar", &SceneManager::bossBar)
        .Method("InvokeFinal", &SceneManager::InvokeFinal);
}

namespace {

// The generator writes far smaller values; the bound keeps a hand-edited key from building a
// queue that does not fit in memory.
constexpr int kMaxKeyInt = 999;
// Tier code -> its count field.
int* CountOf(SceneManager& s, int code) {
    // Returns a pointer so that the queue loop can lower the count in place. Any code outside 1 to
    // 3 lands on countElite, so pass only 1 to 4.
    switch (code) {
        case 1:
            return &s.countLow;
        case 2:
            return &s.countMedium;
        case 3:
            return &s.countHigh;
        default:
            return &s.countElite;
    }
}

}  // namespace

std::optional<SceneManager::LevelKey> SceneManager::ParseLevelKey(const std::string& text) const {
    std::vector<std::string> f = hd::SplitRecord(text);
    // Must come first, since the helpers index f without a bound check. The tests below are
    // chained with &&, so the first bad field stops parsing and the half-filled key is dropped.
    if (f.size() != 15) return std::nullopt;
    auto integer = [&](size_t i, int lo, int hi, int& out) {
        std::optional<int> v = hd::TextToInt(f[i]);
        if (!v || *v < lo || *v > hi) return false;
        out = *v;
        return true;
    };
    auto positive = [&](size_t i, float& out) {
        std::optional<float> v = hd::TextToFloat(f[i]);
        // Written as !(v > 0) so that NaN fails along with zero and negatives. Field 11 later
        // divides a spawn interval, so it must not be zero.
        if (!v || !(*v > 0)) return false;
        out = *v;
        return true;
    };
    const VarsManager* vm = VarsManager::instance.Get();
    const int fractions = vm ? vm->unlockFractions : 5;
    const int events = vm ? vm->unlockEvents : 1;
    const int bodies = vm ? vm->maxBossBody : 4;

    LevelKey k;
    bool ok = positive(0, k.hp) && integer(1, 0, kMaxKeyInt, k.unL) && integer(2, 0, kMaxKeyInt, k.unM) &&
              integer(3, 0, kMaxKeyInt, k.unH) && integer(4, 0, kMaxKeyInt, k.unE) &&
              integer(5, 0, kMaxKeyInt, k.cl) && integer(6, 0, kMaxKeyInt, k.cm) &&
              integer(7, 0, kMaxKeyInt, k.ch) && integer(8, 0, kMaxKeyInt, k.ce) &&
              integer(9, 1, 5, k.type) && integer(10, 1, kMaxKeyInt, k.maxEn) && positive(11, k.othM) &&
              integer(12, 0, kMaxKeyInt, k.fraction) && integer(13, 0, bodies - 1, k.body) &&
              integer(14, 5, 8, k.theme);
    if (!ok) return std::nullopt;
    // Two separate ranges are legal: with 5 fractions and 1 event, 0 to 4 and exactly 30 pass,
    // while 5 to 29 and 31 up are refused.
    bool ordinary = k.fraction < fractions;
    bool event = k.fraction >= 30 && k.fraction < 30 + events;
    if (!ordinary && !event) return std::nullopt;
    return k;
}

SceneManager::LevelKey SceneManager::ReadLevelKey() {
    const std::string text = Store().GetString("KeyLevel");
    if (std::optional<LevelKey> k = ParseLevelKey(text)) return *k;
    if (VarsManager* vm = VarsManager::instance.Get()) {
        const int level = SavedKeys::ReadInt(*this, "LevelIndex");
        const std::string fresh = vm->KreateKey(level);
        Store().SetString("KeyLevel", fresh);
        Store().Save();
        Log("KeyLevel \"" + text + "\" is not a level key: regenerated for level " + std::to_string(level) +
            " as \"" + fresh + "\"");
        // The new key goes through the same parser, so a generated key outside the limits gives
        // way to the LevelKey defaults instead of reaching the level.
        if (std::optional<LevelKey> k = ParseLevelKey(fresh)) return *k;
        return LevelKey{};
    }
    Log("KeyLevel \"" + text + "\" is not a level key: playing a level-1 key (no VarsManager)");
    return LevelKey{};
}

std::vector<std::string> SceneManager::ReadMiniKey(const char* key, bool under) {
    // A field is in range below the generator's limit at this level, or below the limit it
    // holds now (limits only grow within a run, so keys written earlier stay valid).
    VarsManager* vm = VarsManager::instance.Get();
    const int level = SavedKeys::ReadInt(*this, "LevelIndex");
    const int rule = level >= 55   ? (under ? 14 : 17)
                     : level >= 40 ? (under ? 12 : 14)
                     : level >= 20 ? (under ? 10 : 11)
                                   : 0;
    const int held = vm ? (under ? vm->maxBossUnderMinies : vm->maxBossMinies) : (under ? 7 : 8);
    // At level 45 with under false, rule is 14; if held is 8, the limit is 14 and part indices 0
    // to 13 pass. Below level 20 rule is 0, so held alone decides.
    const int limit = std::max(rule, held);

    const std::string text = Store().GetString(key);
    std::vector<std::string> fields = hd::SplitRecord(text);
    bool ok = fields.size() == 15;
    for (size_t i = 0; ok && i < fields.size(); ++i) {
        std::optional<int> v = hd::TextToInt(fields[i]);
        ok = v && *v >= 0 && *v < limit;
    }
    if (ok) return fields;

    if (!vm) {
        Log(std::string(key) + " \"" + text +
            "\" is not a part list: no parts of that kind (no VarsManager)");
        return {};
    }
    // Runs before the limits are read for CreateMiniKey, so any change it makes to them already
    // applies to the new key.
    vm->CheckBossComponents(level);
    const std::string fresh = vm->CreateMiniKey(under ? vm->maxBossUnderMinies : vm->maxBossMinies);
    Store().SetString(key, fresh);
    Store().Save();
    Log(std::string(key) + " \"" + text + "\" is not a part list: regenerated for level " +
        std::to_string(level) + " as \"" + fresh + "\"");
    return hd::SplitRecord(fresh);
}

void SceneManager::OnCreate() {
    if (instance == nullptr) instance = this;
    meeting = Store().GetInt("Meeting") == 0;
    codeLevel = SavedKeys::ReadInt(*this, "LevelIndex");

    const LevelKey k = ReadLevelKey();
    // A key value of 10 gives a multiplier of 1.
    hpMultiplier = k.hp / 10;
    unlockLow = k.unL;
    unlockMedium = k.unM;
    unlockHigh = k.unH;
    unlockElite = k.unE;
    countLow = k.cl;
    countMedium = k.cm;
    countHigh = k.ch;
    countElite = k.ce;
    typeLevel = k.type;
    Log(std::to_string(typeLevel));
    maxSceneCountEnemies = k.maxEn;
    otherMultiplier = k.othM;
    currentFraction = k.fraction;
    bossBodyID = k.body;
    bossThemeID = k.theme;

    if (typeLevel == 5) {
        miniCodes = ReadMiniKey("MiniKey", false);
        underMiniCodes = ReadMiniKey("UnderMiniKey", true);
        if (fog) fog->startColor = hd::Rgba{0, 0, 0, 0.19607843f};
        // The boss level has no tier enemies: with these at zero the loop in OnStart adds nothing
        // behind the boss.
        countLow = countMedium = countHigh = countElite = 0;
        // OnPhysics divides by this value, so halving it doubles the wait between spawns from
        // others.
        otherMultiplier *= 0.5f;
        // Out of sight until the boss itself arrives and shows it.
        if (bossBar) bossBar->SetActive(false);
        if (audioObjs.size() > 1 && audioObjs[1])
            Spawn(audioObjs[1], audioObjs[1]->transform.LocalPosition());
        else
            ReportMissing("audioObjs[1]");
    } else {
        if (bossBar) Destroy(bossBar.Get());
        if (!audioObjs.empty() && audioObjs[0])
            Spawn(audioObjs[0], audioObjs[0]->transform.LocalPosition());
        else
            ReportMissing("audioObjs[0]");
        // Below level 5 the key's type is overridden and its counts are used unadjusted.
        if (codeLevel < 5)
            typeLevel = 1;
        else
            ApplyTypeAdjustments(k.cl, k.cm, k.ch, k.ce);
    }

    if (currentFraction >= 30) {
        fractionMode = 1;
        // Event keys start at 30, so key value 30 becomes index 0 into EventEnemies; fractionMode
        // tells AddEnemy which catalogue the index belongs to.
        currentFraction -= 30;
        if (currentFraction == 0) {
            for (size_t i = 0; i < 2; ++i) {
                if (i < addOthers.size())
                    others.push_back(addOthers[i]);
                else
                    ReportMissing("addOthers[" + std::to_string(i) + "]");
            }
        } else {
            Log("Error Event");
        }
        // A boss level keeps the key's cap, which parsing holds at 1 or more, so there is room to
        // release the boss.
        if (typeLevel != 5) maxSceneCountEnemies -= 1;
    }
}

// Counts are recomputed from the key's raw values, but the cap and hpMultiplier are changed in
// place, so a second call would apply those twice. Type 1 keeps everything as read. For a key with
// 8 low, 3 medium, 1 high and 0 elite, type 2 gives 4, 2, 0, 0 and type 3 gives 16, 4, 0, 0, since
// 1.5 rounds to 2 and 4.5 to 4.
void SceneManager::ApplyTypeAdjustments(int cl, int cm, int ch, int ce) {
    switch (typeLevel) {
        case 2:
            countLow = hd::RoundHalfEven(cl * 0.5);
            countMedium = hd::RoundHalfEven(cm * 0.5);
            countHigh = hd::RoundHalfEven(ch / 3.0);
            countElite = ce / 3;
            maxSceneCountEnemies -= 2;
            otherMultiplier = 12;
            rewardMultiplier = 2.5f;
            if (dust) dust->emissionRateMultiplier *= 6;
            break;
        case 3:
            countLow = cl * 2;
            countMedium = hd::RoundHalfEven(cm * 1.5);
            countHigh = ch / 2;
            countElite = 0;
            hpMultiplier *= 0.75f;
            maxSceneCountEnemies += codeLevel >= 20 ? 5 : 3;
            break;
        case 4:
            countLow = 3;
            countMedium = 3;
            countHigh = ch * 2;
            hpMultiplier *= codeLevel >= 20 ? 1.66f : 1.3f;
            maxSceneCountEnemies -= 1;
            break;
        default:
            break;
    }
}

void SceneManager::OnStart() {
    if (VarsManager* vm = VarsManager::instance.Get()) {
        vm->currentMoney = 0;
        vm->currentPositronium = 0;
    }

    if (typeLevel >= 1 && typeLevel <= 5) {
        hd::Camera* cam = hd::Camera::Main(GetWorld());
        hd::Vec3 at = cam ? cam->Position() : hd::Vec3{};
        if (!cam) Log("SceneManager: no main camera, the level marker stays at the origin");
        pointer =
            SpawnAt(pointers, typeLevel - 1, "pointers", {at.x, at.y, 0}, cam ? &cam->Owner() : nullptr);
    }

    enemies.clear();
    if (typeLevel == 5) {
        enemies.push_back(5);
    } else {
        // The opening five are fixed and taken off the counts afterwards. With counts 8, 3, 1, 0
        // the rest are 5, 1, 1, 0, making 12 enemies in all. A low count of 2 would drop to -1,
        // which the loop treats as used up, so the opening is not shortened.
        enemies.insert(enemies.end(), {1, 1, 1, 2, 2});
        countLow -= 3;
        countMedium -= 2;
    }
    std::vector<int> tiers = {1, 2, 3, 4};
    while (!tiers.empty()) {
        // Draws among the tiers still listed, without weighting them by their counts. Each pass
        // either removes a tier or lowers a count, so the loop ends.
        const int i = RandomInt(0, static_cast<int>(tiers.size()));
        int* count = CountOf(*this, tiers[static_cast<size_t>(i)]);
        if (*count <= 0) {
            tiers.erase(tiers.begin() + i);
        } else {
            enemies.push_back(tiers[static_cast<size_t>(i)]);
            --*count;
        }
    }

    // The first release waits three normal intervals.
    reloading = reloadSpawn * 3;
    if (EnemyList::instance) Log("instance");
}

void SceneManager::OnPhysics() {
    const float dt = Time().delta;
    reloading -= dt;
    reloadingOther -= dt;
    timercheck -= dt;

    // reloadingOther begins at 0, so the first spawn comes on the first step. With
    // reloadSpawnOther at 6 and a multiplier of 12, the next wait is 0.5 times a factor from 0.8
    // to 1.3, so 0.4 to 0.65 seconds.
    if (reloadingOther <= 0) {
        reloadingOther = reloadSpawnOther / otherMultiplier * RandomFloat(0.8f, 1.3f);
        SpawnRandom(others, "others", -12, 12, 15);
    }

    // The timer keeps falling while the cap or a meeting blocks a release, so an overdue enemy
    // comes on the first step after the block ends. During a meeting nothing leaves the queue,
    // which also keeps the clear check below from passing.
    if (reloading <= 0 && sceneCountEnemies < maxSceneCountEnemies && !enemies.empty() && !meeting) {
        const int code = enemies.front();
        enemies.erase(enemies.begin());
        AddEnemy(code);
        reloading = reloadSpawn;
    }

    if (timercheck <= 0) {
        GameProcesses* gp = GameProcesses::instance.Get();
        // The tag search comes last, so the scene is searched only when the count is zero and the
        // queue is empty. It also holds the level open while a tagged enemy exists that the count
        // does not include.
        if (sceneCountEnemies == 0 && enemies.empty() && gp && !gp->completed &&
            FindWithTag(hd::tags::kEnemy) == nullptr) {
            Log(std::to_string(sceneCountEnemies));
            // Set before the two-second delay, or the next check, 1.5 seconds later, could
            // schedule a second finish.
            gp->completed = true;
            Invoke("InvokeFinal", 2);
        }
        timercheck = 1.5f;
    }
}

void SceneManager::InvokeFinal() {
    GameProcesses* gp = GameProcesses::instance.Get();
    if (!gp) return;
    gp->completed = true;
    gp->Final();
}

void SceneManager::AddEnemy(int code) {
    const int rareDraw = RandomInt(0, 100);
    if (code >= 1 && code <= 4) {
        const EnemyList* catalogue = EnemyList::instance.Get();
        const EnemyList::TierList* tier = nullptr;
        if (catalogue) {
            const auto& factions = fractionMode == 1 ? catalogue->EventEnemies : catalogue->TotalEnemies;
            // Both indices are checked because the key picks them without knowing the catalogue's
            // sizes. Code 3 with currentFraction 2 reads TotalEnemies[2][2] on an ordinary level.
            if (currentFraction >= 0 && static_cast<size_t>(currentFraction) < factions.size()) {
                const auto& faction = factions[static_cast<size_t>(currentFraction)];
                if (static_cast<size_t>(code - 1) < faction.size())
                    tier = faction[static_cast<size_t>(code - 1)];
            }
        }
        // The list's name is made for a report only: enemies come every few seconds.
        if (tier && !tier->empty())
            SpawnRandom(*tier, "", -9, 9, 13.5f);
        else
            ReportMissing(std::string(fractionMode == 1 ? "EventEnemies" : "TotalEnemies") + "[" +
                          std::to_string(currentFraction) + "][" + std::to_string(code - 1) + "]");
    } else if (code == 5) {
        SpawnAt(bosses, bossBodyID, "bosses", {0, 15, 0});
    } else if (code == 0) {
        if (voider)
            Spawn(voider, {RandomFloat(-9, 9), 13.5f, 0});
        else
            ReportMissing("voider");
    } else {
        Log("Error AddEnemy");
    }
    AddSpecials(rareDraw);
}

// Runs at the end of each AddEnemy call, whatever the code, and its spawns are not held back by
// the cap. The two draws are independent, one value in 100 for rares and one in 200 for unicue, so
// both may appear together.
void SceneManager::AddSpecials(int rareDraw) {
    if (rareDraw == 69) SpawnRandom(rares, "rares", -9, 9, 15);
    const int fireThrower = Store().GetInt("FireThrower");
    if (RandomInt(0, 200) == 149) {
        const int index = fireThrower != 0 ? 1 : 0;
        if (static_cast<size_t>(index) < unicue.size())
            Spawn(unicue[static_cast<size_t>(index)], {RandomFloat(-11, 11), 17, 0});
        else
            ReportMissing("unicue[" + std::to_string(index) + "]");
    }
}

hd::GameObject* SceneManager::SpawnRandom(const std::vector<hd::Ref<hd::GameObject>>& list,
                                          const std::string& what, float xMin, float xMax, float y) {
    if (list.empty()) {
        ReportMissing(what);
        return nullptr;
    }
    const int index = RandomInt(0, static_cast<int>(list.size()));
    const float x = RandomFloat(xMin, xMax);
    return Spawn(list[static_cast<size_t>(index)], {x, y, 0});
}

hd::GameObject* SceneManager::SpawnAt(const std::vector<hd::Ref<hd::GameObject>>& list, int index,
                                      const std::string& what, hd::Vec3 position, hd::GameObject* parent) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) {
        ReportMissing(what + "[" + std::to_string(index) + "]");
        return nullptr;
    }
    return Spawn(list[static_cast<size_t>(index)], position, 0, parent);
}

void SceneManager::ReportMissing(const std::string& what) {
    // Spawning retries an empty list on every interval, so each name is logged once per manager.
    if (std::find(reportedMissing_.begin(), reportedMissing_.end(), what) != reportedMissing_.end()) return;
    reportedMissing_.push_back(what);
    Log("SceneManager: nothing to spawn from " + what + ", skipped");
}

}  // namespace game
