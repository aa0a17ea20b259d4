/*
 * Prepares the save on a first start, generates the dash-separated keys of a level, and adds a
 * level's earnings to the stored totals. OnCreate runs Initialize, which walks the key table and
 * fills in what is absent, calling the generators where a value has to be drawn. KreateKey does
 * more than return its text: it also stores several companion keys and raises the limits for the
 * mini keys. The generators share those limits and reuse member strings, so a returned reference
 * should be used before the same generator runs again.
 */
#include "state/VarsManager.h"

#include <charconv>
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
#include "state/SavedKeys.h"

namespace game {

namespace {
// One more '-'-separated field: the key is written in place, without a list of texts to join.
void AppendField(std::string& key, int v) {
    // The first field gets no dash, which works because each generator clears its string before
    // adding to it.
    if (!key.empty()) key += '-';
    // The longest int, -2147483648, takes 11 characters, so the conversion cannot run out of room
    // and its error code needs no check.
    char buf[16];
    const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    key.append(buf, end);
}
}  // namespace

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
    // Room for the longest of each key: they are made again at every level's end.
    for (std::string* key : {&levelKey_, &bossKey_, &locationKey_, &miniKey_}) key->reserve(64);
    // The wipe has to come before Initialize, which then finds no keys and writes the first-start
    // values again.
    if (deleteInfo) {
        Store().DeleteAll();
        Log("Cleared");
    }
    if (instance == nullptr) instance = this;
    // The object kept across scene loads is the one that instance refers to, which need not be
    // this one if an earlier manager already holds the slot.
    GetWorld().DontDestroyOnLoad(&instance->Owner());
    Initialize();
}

void VarsManager::OnStart() {
    if (runKeyGenerator) {
        // The returned texts are dropped here, but each KreateKey call still overwrites
        // "Fraction", "TypeZone" and both mini keys in the store.
        for (int n = 1; n <= toLevel; ++n) {
            KreateKey(n);
            CreateBossKey();
            CreateLocationKey();
        }
    }
    // The flag is static and starts true, so the first start leaves the shell object in place and
    // a later one destroys it.
    if (!shell) {
        if (hd::GameObject* s = Find(hd::names::kAwakeShell)) Destroy(s);
    }
    shell = false;
}

void VarsManager::Initialize() {
    hd::SettingsStore& s = Store();
    for (const SavedKey& k : SavedKeys::All()) {
        // A present key is left alone, so running this on an old save adds just what is new. It
        // also covers keys written during this same pass: KreateKey(1) stores "Fraction" and
        // "MiniKey" before the loop reaches their lines.
        if (s.HasKey(k.name)) continue;
        const std::string_view name = k.name;
        if (k.start == KeyStart::Generated) {
            // The generators write the rest of the generated keys along with these.
            if (name == "KeyLevel")
                s.SetString(k.name, KreateKey(1));
            else if (name == "KeyBoss")
                s.SetString(k.name, CreateBossKey());
            else if (name == "KeyLocation")
                s.SetString(k.name, CreateLocationKey());
            continue;
        }
        // Absent and Later keys stay out of the save, so HasKey keeps telling whether the player
        // or a menu has set them.
        if (k.start != KeyStart::Default) continue;
        switch (k.kind) {
            case KeyKind::Int:
                s.SetInt(k.name, static_cast<int>(k.value));
                break;
            case KeyKind::Float:
                s.SetFloat(k.name, static_cast<float>(k.value));
                break;
            case KeyKind::String:
                s.SetString(k.name, k.text);
                break;
        }
    }
    s.Save();
}

void VarsManager::FinishLevel() {
    // Clearing alive also makes PauseControl::CanPause false, so a finished level cannot be
    // paused.
    if (GameProcesses::instance) GameProcesses::instance->alive = false;
    hd::SettingsStore& s = Store();
    // The saturating sum stops at the int limit where a plain addition could overflow. The level's
    // earnings are not zeroed here, so a repeated call would add them again.
    s.SetInt("TotalMoney", hd::SaturatingAdd(s.GetInt("TotalMoney"), currentMoney));
    s.SetInt("Positronium", hd::SaturatingAdd(s.GetInt("Positronium"), currentPositronium));
    if (RewardController* reward = RewardController::instance.Get()) {
        reward->SetCosmiliteReward(currentMoney);
        // With nothing earned the setter is skipped and the label keeps the text it had.
        if (currentPositronium > 0) reward->SetPositroniumReward(currentPositronium);
    }
    if (AudioManager::instance) AudioManager::instance->SetSnapshot(4);
}

// Builds fifteen fields, most of them fixed by the level number and the rest drawn. Level 1 gives
// cl 8, cm 3, ch 1, ce 0, type 1 and maxEn 11; level 12 gives cl 15, cm 9, ch 5, ce 0 and maxEn
// 12.
const std::string& VarsManager::KreateKey(int n) {
    float hp = n <= 5 ? 10.0f : n <= 20 ? 11.5f : n <= 40 ? 13.0f : n <= 55 ? 14.5f : n <= 70 ? 16.0f : 17.5f;
    // n + 7 is capped at 15 below; written so that a hand-edited level number cannot overflow it.
    int cl = n > 8 ? 15 : n + 7;
    int cm = n / 2 + 3;  // floor(n * 0.5) for n >= 1
    int ch = n / 3 + 1;
    // Goes up by one every eight levels: 17 gives 1 and 41 gives 4, the cap. Levels 1 to 8 come
    // out at -1 and are raised to 0 further down.
    int ce = static_cast<int>(std::floor((n - 9.0) * 0.125));
    if (ce > 4) ce = 4;
    // The upper bound is excluded, so r is 1..100: type 4 takes 11 of the values, types 3 and 2
    // take 10 each, and type 1 the other 69.
    int r = RandomInt(1, 101);
    int type = r >= 90 ? 4 : r >= 80 ? 3 : r >= 70 ? 2 : 1;
    // Every fifth level replaces the drawn type and three of the counts, but keeps its ce: level
    // 25 still has 2.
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
    // The caps start to bite at level 20 for cm (20 / 2 + 3 = 13) and at level 30 for ch (30 / 3 +
    // 1 = 11).
    if (cm > 12) cm = 12;
    if (ch > 10) ch = 10;
    if (ce < 0) ce = 0;

    std::string& f = levelKey_;
    f.clear();
    f += hd::FloatToText(hp);
    // Fields are told apart by position alone, so adding or moving one shifts the meaning of those
    // after it. The leading 6, 8, 6, 7 are the same for every level.
    for (int v : {6, 8, 6, 7, cl, cm, ch, ce, type, maxEn}) AppendField(f, v);
    f += '-';
    f += hd::FloatToText(othM);

    int fraction;
    if (n <= 4) {
        fraction = RandomInt(0, 4);
    } else {
        // The draw is 0..99. Past level 40 with an eventChance of 15, draws 0..14 choose an event,
        // numbered from 30 up to stay clear of the ordinary fractions; the default unlockEvents of
        // 1 gives just 30.
        int draw = RandomInt(0, 100);
        if (n <= 40 || draw >= eventChance)
            fraction = RandomInt(0, unlockFractions);
        else
            fraction = 30 + RandomInt(0, unlockEvents);
    }
    ppFract = fraction;
    AppendField(f, fraction);
    Store().SetInt("Fraction", fraction);
    Store().SetInt("TypeZone", type);
    AppendField(f, RandomInt(0, maxBossBody));
    AppendField(f, RandomInt(5, 9));

    // The limits go up before the mini keys are drawn, so level 20 already draws from the larger
    // set.
    CheckBossComponents(n);
    Store().SetString("MiniKey", CreateMiniKey(maxBossMinies));
    Store().SetString("UnderMiniKey", CreateMiniKey(maxBossUnderMinies));
    return f;
}

const std::string& VarsManager::CreateMiniKey(int limit) {
    miniKey_.clear();
    for (int k = 0; k < 15; ++k) AppendField(miniKey_, RandomInt(0, limit));
    return miniKey_;
}

const std::string& VarsManager::CreateBossKey() {
    bossKey_.clear();
    // The key's order is body, wings, cabines, tails, super weapons, which differs from the order
    // the limits are declared in.
    for (int limit : {maxBossBody, maxBossWings, maxBossCabines, maxBossTails, maxBossSuperWeapons})
        AppendField(bossKey_, RandomInt(0, limit));
    return bossKey_;
}

const std::string& VarsManager::CreateLocationKey() {
    locationKey_.clear();
    // Each call adds one field, so the order of the calls is the layout of the key. The upper
    // bound is excluded: draw(3, 33) gives 3..32.
    auto draw = [&](int lo, int hi) { AppendField(locationKey_, RandomInt(lo, hi)); };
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
    return locationKey_;
}

// The steps run in rising order, so level 60 passes through all three and ends at 17 and 14.
// Nothing here lowers the limits again, so a later call with a small level leaves them raised.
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
