/*
 * Carries out button commands, many of them by writing a key in the settings store for other code
 * to read. Scenes load at once through LoadLevel, or after two seconds through LoadLevelInvoke and
 * Load; LoadPending makes the first two drop a request while another is under way. GameProcesses
 * and VarsManager are reached through their singletons, which are tested for null before use.
 */
#include "state/BtnMethods.h"

#include <nlohmann/json.hpp>

#include "core/Saturating.h"
#include "engine/data/Project.h"
#include "engine/platform/AdService.h"
#include "engine/platform/Platform.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "state/GameProcesses.h"
#include "state/SavedKeys.h"
#include "state/VarsManager.h"

namespace game {

namespace {

constexpr const char* kVideoPlacement = "video";

// A text under "settings" of project.json; empty when absent or not a text.
std::string ProjectSetting(const hd::World& world, const char* key) {
    const auto& raw = world.GetProject().raw;
    if (!raw || !raw->is_object()) return "";
    auto settings = raw->find("settings");
    if (settings == raw->end() || !settings->is_object()) return "";
    auto value = settings->find(key);
    // The type is tested because get<std::string>() throws on a value of another type.
    if (value == settings->end() || !value->is_string()) return "";
    return value->get<std::string>();
}

}  // namespace

void BtnMethods::Describe(hd::ClassBuilder<BtnMethods>& b) {
    b.Field("_loading", &BtnMethods::_loading)
        .Method("ShowAdd", &BtnMethods::ShowAdd)
        .Method("LoadLevel", &BtnMethods::LoadLevel)
        .Method("LoadLevelInvoke", &BtnMethods::LoadLevelInvoke)
        .Method("Load", &BtnMethods::Load)
        .Method("Exit", &BtnMethods::Exit)
        .Method("GoTesting", &BtnMethods::GoTesting)
        .Method("SelectGun", &BtnMethods::SelectGun)
        .Method("ToggleLanguage", &BtnMethods::ToggleLanguage)
        .Method("ToggleToolMode", &BtnMethods::ToggleToolMode)
        .Method("ToggleSoundSlowing", &BtnMethods::ToggleSoundSlowing)
        .Method("DestroyObject", &BtnMethods::DestroyObject)
        .Method("SetCSRed", &BtnMethods::SetCSRed)
        .Method("SetCSGreen", &BtnMethods::SetCSGreen)
        .Method("SetCSBlue", &BtnMethods::SetCSBlue)
        .Method("UnlockAll", &BtnMethods::UnlockAll)
        .Method("Go71", &BtnMethods::Go71)
        .Method("OpenVK", &BtnMethods::OpenVK)
        .Method("DeleteInfo", &BtnMethods::DeleteInfo);
}

void BtnMethods::OnStart() {
    hd::AdService& ads = GetWorld().GetPlatform().Ads();
    if (ads.IsSupported()) ads.Initialize(ProjectSetting(GetWorld(), "adGameId"), false);
    // Written only when absent, so the count from earlier runs goes on.
    if (!Store().HasKey("ADVar")) Store().SetInt("ADVar", 1);
}

void BtnMethods::ShowAdd() {
    // A hand-edited count at the top of int stays there.
    const int shown = hd::SaturatingAdd(Store().GetInt("ADVar"), 1);
    Store().SetInt("ADVar", shown);
    hd::AdService& ads = GetWorld().GetPlatform().Ads();
    // From the starting count of 1, the fourth call reaches 5 and may show an ad. If none is ready
    // then, the next try is at 10.
    if (ads.IsReady(kVideoPlacement) && shown % 5 == 0) ads.Show(kVideoPlacement);
}

bool BtnMethods::LoadPending(int index) {
    // loadPending_ covers the two seconds before Load runs, when this component has not yet asked
    // the world for the scene; HasPendingSceneLoad covers a request the world already has.
    if (!loadPending_ && !GetWorld().HasPendingSceneLoad()) return false;
    Log("a load is already on its way: scene " + std::to_string(index) + " not requested again");
    return true;
}

void BtnMethods::LoadLevel(int index) {
    if (LoadPending(index)) return;
    if (GameProcesses::instance) GameProcesses::instance->canInstantiate = false;
    loadingLvl = index;
    // Undoes a slowed or stopped time scale, which would otherwise still be set when the load is
    // requested.
    Time().scale = 1;
    GetWorld().LoadScene(index);
    Store().Save();
}

void BtnMethods::LoadLevelInvoke(int index) {
    if (LoadPending(index)) return;
    // Set only after the check above, which would otherwise refuse this very request.
    loadPending_ = true;
    if (GameProcesses::instance) GameProcesses::instance->canInstantiate = false;
    if (_loading) _loading->SetActive(true);
    loadingLvl = index;
    Time().scale = 1;
    Invoke("Load", 2.0f);
    Store().Save();
}

// Ends the wait begun by LoadLevelInvoke and requests the scene kept in loadingLvl. It does not go
// through LoadPending, whose flag is still set during the wait and would drop the very load being
// waited for.
void BtnMethods::Load() {
    loadPending_ = false;
    GetWorld().LoadScene(loadingLvl);
    Store().Save();
}

void BtnMethods::Exit() {
    GetWorld().Quit();
}

void BtnMethods::GoTesting(const std::string& code) {
    Store().SetString("Testing", code);
}

// Gun 0 needs no key. For the others the key only has to exist, whatever its value. An unowned
// gun, or a type for which GunKey gives null, is logged and the former choice stays.
void BtnMethods::SelectGun(int type) {
    if (type == 0) {
        Store().SetInt("CodeGun", 0);
    } else if (const char* key = SavedKeys::GunKey(type)) {
        if (Store().HasKey(key))
            Store().SetInt("CodeGun", type);
        else
            Log("Have not this weapon");
    } else {
        Log("Error Select Weapon");
    }
    Store().Save();
}

void BtnMethods::ToggleLanguage() {
    // Any value other than "en" becomes "en", so only "en" leads to "ru".
    Store().SetString("Language", Store().GetString("Language") == "en" ? "ru" : "en");
}

void BtnMethods::ToggleToolMode() {
    Store().SetInt("ToolMode", Store().GetInt("ToolMode") == 1 ? 0 : 1);
}

void BtnMethods::ToggleSoundSlowing() {
    Store().SetInt("SoundSlowing", Store().GetInt("SoundSlowing") == 1 ? 0 : 1);
}

void BtnMethods::DestroyObject(hd::GameObject* obj) {
    if (obj) Destroy(obj);
}

void BtnMethods::SetCSRed(float r) {
    Store().SetFloat("CSR", r);
}
void BtnMethods::SetCSGreen(float g) {
    Store().SetFloat("CSG", g);
}
void BtnMethods::SetCSBlue(float b) {
    Store().SetFloat("CSB", b);
}

void BtnMethods::UnlockAll() {
    // Only keys marked as owned in SavedKeys are written here; the amounts below replace the
    // present ones rather than adding to them.
    for (const SavedKey& k : SavedKeys::All())
        if (k.owned) Store().SetInt(k.name, 1);
    Store().SetInt("TotalMoney", 30000);
    Store().SetInt("Positronium", 100);
    Store().SetInt("HighDefeat", 30);
    Store().SetInt("RaresDefeat", 2);
}

void BtnMethods::Go71() {
    // The level key comes from the generator of the menu's VarsManager; without one the
    // shortcut would leave a level number that does not match its key.
    if (!VarsManager::instance) return;
    Store().SetInt("LevelIndex", 71);
    Store().SetString("KeyLevel", VarsManager::instance->KreateKey(71));
}

void BtnMethods::OpenVK() {
    // A saved address overrides the one shipped with the game.
    std::string url = Store().GetString("SocialPageUrl");
    if (url.empty()) url = ProjectSetting(GetWorld(), "socialPageUrl");
    // The saved address and the project's own pass the same check; a refused one is logged and
    // nothing opens.
    if (!hd::Platform::IsWebPageAddress(url)) {
        Log("OpenVK: refused page address \"" + url + "\"");
        return;
    }
    GetWorld().GetPlatform().OpenWebPage(url);
}

// Three unlocks outlast the wipe. They are noted in member flags before DeleteAll removes their
// keys, and only a value of exactly 1 counts; they are then written back as 1.
void BtnMethods::DeleteInfo() {
    if (Store().GetInt("DroneShipArmor") == 1) drone = true;
    if (Store().GetInt("TachionGun") == 1) tg = true;
    if (Store().GetInt("ShotGun") == 1) sg = true;
    Store().DeleteAll();
    if (drone) Store().SetInt("DroneShipArmor", 1);
    if (tg) Store().SetInt("TachionGun", 1);
    if (sg) Store().SetInt("ShotGun", 1);
    Store().Save();
    // Every other key gets its first-start default at once, so a level started from this menu
    // does not read an empty level key or ship code.
    if (VarsManager::instance) VarsManager::instance->Initialize();
}

}  // namespace game
