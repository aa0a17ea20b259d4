/*
 * Declares the saved keys in one compile-time table and answers lookups and range-checked reads
 * from it. The small builder functions fill in the fields that a sort of key has in common, so a
 * table line gives just what differs. VarsManager walks the table through All to write defaults,
 * while the readers here go through Find to get a key's default and limits. Table order matters to
 * that walk. The sole state that changes is the set of names whose bad values have been logged.
 */
#include "state/SavedKeys.h"

#include <algorithm>
#include <array>
#include <climits>
#include <set>
#include <string>

#include "core/Records.h"
#include "engine/scene/Component.h"
#include "engine/store/SettingsStore.h"

namespace game {

namespace {

// A double holds every 32-bit int exactly, so this limit comes back unchanged when ReadInt casts
// it to int.
constexpr double kNoMax = INT_MAX;

// The trailing -1 and false mark a key that is no gun and no ownership key, so GunKey passes over
// it.
constexpr SavedKey Int(const char* name, int first, double min, double max, const char* writer) {
    return {name, KeyKind::Int, KeyStart::Default, static_cast<double>(first), nullptr, min, max, writer,
            -1,   false};
}
constexpr SavedKey Float(const char* name, float first, double min, double max, const char* writer) {
    return {name, KeyKind::Float, KeyStart::Default, first, nullptr, min, max, writer, -1, false};
}
// The 0..0 range has no effect on a text: ReadInt turns away any key whose kind is not Int.
constexpr SavedKey Text(const char* name, const char* first, const char* writer) {
    return {name, KeyKind::String, KeyStart::Default, 0, first, 0, 0, writer, -1, false};
}
// The start kind makes VarsManager call a generator instead of writing the value. The 0 here still
// serves ReadInt as the fallback when an Int key such as "Fraction" is absent.
constexpr SavedKey Generated(const char* name, KeyKind kind, const char* writer) {
    return {name, kind, KeyStart::Generated, 0, nullptr, 0, kNoMax, writer, -1, false};
}
// The range spans the whole of int, so ReadInt hands back any stored number unclamped and gives 0
// while the key is absent.
constexpr SavedKey Later(const char* name, KeyKind kind, const char* writer) {
    return {name, kind, KeyStart::Later, 0, nullptr, INT_MIN, kNoMax, writer, -1, false};
}
// A key or pad button moved off its default binding; absent while the default holds.
constexpr SavedKey Binding(const char* name) {
    // No default is written to the save for these. ReadInt gives 0 for an absent binding, the same
    // as for a stored 0, so a caller that must tell them apart has to ask the store for the key
    // itself.
    return {name,    KeyKind::Int, KeyStart::Absent, 0,
            nullptr, INT_MIN,      kNoMax,           "settings (Controls, BindButton)",
            -1,      false};
}
// A gun or ship the player earns or buys: absent (or 0) until then; first > 0 is owned from the start.
constexpr SavedKey Owned(const char* name, int first, int gunCode, const char* writer) {
    // The first value picks the start kind: "ShotGun" with 1 is written to a new save, while
    // "PlasmaGun" with 0 is left out until its writer runs. The range is 0..1, so a stored 5 reads
    // as 1 through ReadInt.
    return {name,
            KeyKind::Int,
            first > 0 ? KeyStart::Default : KeyStart::Absent,
            static_cast<double>(first),
            nullptr,
            0,
            1,
            writer,
            gunCode,
            true};
}

// In the order VarsManager writes the first-start defaults. A new key is one line here.
constexpr SavedKey kKeys[] = {
    Int("Meeting", 0, 0, 1, "MeetingManager (the first encounter played)"),
    Int("LevelIndex", 1, 1, kNoMax, "GameProcesses (a level won), BtnMethods.Go71"),
    Generated("KeyLevel", KeyKind::String, "VarsManager.KreateKey (first start, a level won)"),
    Generated("KeyBoss", KeyKind::String, "VarsManager.CreateBossKey"),
    Generated("KeyLocation", KeyKind::String, "VarsManager.CreateLocationKey"),
    Int("CodeShip", 2, 1, 5, "hangar (BtnMethods), Loader (a ship not owned)"),
    Int("CodeGun", 0, 0, 8, "hangar (BtnMethods.SelectGun), --gun"),
    Int("Device", 0, 0, 1, "hangar (BtnMethods)"),
    Int("BlusterGun", 0, 0, 1, "VarsManager"),
    Int("Torpedo", 0, 0, 1, "VarsManager"),
    Int("DamageUpgrade", 0, 0, 10, "shop (UpgradePP)"),
    Float("FirerateMultiplier", 1.0f, 0, 1, "Loader (from ShipUpgrade)"),
    Int("TotalMoney", 70, 0, kNoMax, "VarsManager.FinishLevel, shop"),
    Int("Positronium", 1, 0, kNoMax, "VarsManager.FinishLevel, shop"),
    Int("WeaponUpgrade", 0, 0, 9, "shop (UpgradePP)"),
    Int("ShipUpgrade", 0, 0, 14, "shop (UpgradePP)"),
    Int("MediumShipAura", 0, 0, 1, "VarsManager"),
    Int("BossesDefeat", 0, 0, kNoMax, "PlusOnDestroy (death effects)"),
    Int("RaresDefeat", 0, 0, kNoMax, "PlusOnDestroy (death effects)"),
    Int("FireThrower", 0, 0, kNoMax, "PlusOnDestroy (death effects)"),
    Int("EliteDefeat", 0, 0, kNoMax, "PlusOnDestroy (death effects)"),
    Int("HighDefeat", 0, 0, kNoMax, "PlusOnDestroy (death effects)"),
    Int("NoDamageBoss", 0, 0, kNoMax, "GameProcesses"),
    Int("NoDamageLvl", 0, 0, kNoMax, "GameProcesses"),
    Int("AddCycles", 0, 0, kNoMax, "GameProcesses"),
    Int("ToolMode", 1, 0, 1, "settings (BtnMethods.ToggleToolMode)"),
    Text("Language", "en", "settings (BtnMethods.ToggleLanguage)"),
    Float("Sensivity", 1.0f, 0, 100, "settings (SliderScript)"),
    Int("GraphicPreset", 1, 0, 2, "settings"),
    Int("Ambient", 1, 0, 1, "settings"),
    Int("SoundSlowing", 1, 0, 1, "settings (BtnMethods.ToggleSoundSlowing)"),
    Float("CSR", 0.0f, 0, 255, "settings (colour sliders)"),
    Float("CSG", 255.0f, 0, 255, "settings (colour sliders)"),
    Float("CSB", 201.0f, 0, 255, "settings (colour sliders)"),
    Owned("DroneShipArmor", 1, -1, "shop; kept by BtnMethods.DeleteInfo"),
    Owned("TachionGun", 1, 7, "owned from the start; kept by BtnMethods.DeleteInfo"),
    Owned("ShotGun", 1, 8, "owned from the start; kept by BtnMethods.DeleteInfo"),
    Int("Difficulty", 0, 0, 2, "settings (Controls), the first start's menu"),
    Owned("LowShipRegenerator", 0, -1, "shop"),
    Owned("HighShipTurret", 0, -1, "PlusOnDestroy (30 high-tier kills)"),
    Owned("BerserkShipBooster", 0, -1, "shop"),
    Owned("MachineGun", 0, 1, "shop"),
    Owned("PlasmaGun", 0, 2, "shop"),
    Owned("RocketGun", 0, 3, "PlusOnDestroy (a boss beaten)"),
    Owned("WaveGun", 0, 4, "PlusOnDestroy (an elite beaten)"),
    Owned("BubbleGun", 0, 5, "PlusOnDestroy (three rares beaten)"),
    Owned("FireGun", 0, 6, "PlusOnDestroy (the fire-thrower beaten)"),
    Generated("Fraction", KeyKind::Int, "VarsManager.CreateLocationKey"),
    Generated("TypeZone", KeyKind::Int, "VarsManager.CreateLocationKey"),
    Generated("MiniKey", KeyKind::String, "VarsManager.CreateBossKey"),
    Generated("UnderMiniKey", KeyKind::String, "VarsManager.CreateBossKey"),
    {"Testing", KeyKind::String, KeyStart::Absent, 0, nullptr, 0, 0, "developer menu (BtnMethods.GoTesting)",
     -1, false},
    Binding("BindKeyUp"),
    Binding("BindKeyDown"),
    Binding("BindKeyLeft"),
    Binding("BindKeyRight"),
    Binding("BindKeyFire"),
    Binding("BindKeyAbility"),
    Binding("BindKeyEnhancer"),
    Binding("BindKeyPause"),
    Binding("BindPadFire"),
    Binding("BindPadAbility"),
    Binding("BindPadEnhancer"),
    Binding("BindPadPause"),
    Later("ADVar", KeyKind::Int, "menu (BtnMethods.ShowAdd)"),
    Later("Sounds", KeyKind::Int, "settings (SoundsSwitch)"),
    Later("MusicVolume", KeyKind::Int, "settings (MixerLevel)"),
    Later("SoundVolume", KeyKind::Int, "settings (MixerLevel)"),
    Later("SocialPageUrl", KeyKind::String, "nobody: set by hand to override the shipped page"),
};

// The names with their lengths, measured at compile time: a lookup compares lengths first.
constexpr auto kNames = [] {
    std::array<std::string_view, std::size(kKeys)> names{};
    // Entry i here belongs to kKeys[i]; Find relies on the shared index to get from a name to its
    // record.
    for (size_t i = 0; i < names.size(); ++i) names[i] = kKeys[i].name;
    return names;
}();

// ReadInt and ResetReported must work on the same set, hence the reference to a single static,
// which is built on first use.
std::set<std::string, std::less<>>& Reported() {
    static std::set<std::string, std::less<>> reported;
    return reported;
}

}  // namespace

std::span<const SavedKey> SavedKeys::All() {
    return kKeys;
}

// Scans from the top, so a name declared twice would resolve to its first line. The pointer leads
// into the static table and stays valid for the whole run; an undeclared name gives nullptr.
const SavedKey* SavedKeys::Find(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return &kKeys[i];
    return nullptr;
}

const char* SavedKeys::GunKey(int code) {
    // The test for 1 or more keeps non-gun keys out: they all carry -1, so without it a code of -1
    // would match the first of them. Code 3 gives "RocketGun"; code 9 matches nothing and gives
    // nullptr.
    for (const SavedKey& k : kKeys)
        if (k.gunCode >= 1 && k.gunCode == code) return k.name;
    return nullptr;
}

// The component supplies both the store to read and the log to write to.
int SavedKeys::ReadInt(const hd::Component& reader, std::string_view name) {
    return ReadInt(reader.Store(), name, &reader);
}

int SavedKeys::ReadInt(const hd::SettingsStore& store, std::string_view name, const hd::Component* log) {
    const SavedKey* k = Find(name);
    // An undeclared name or a key of another kind has no usable int range, so the store's own
    // value is returned unclamped. This message is not limited to once per key, unlike the one for
    // a value out of range.
    if (!k || k->kind != KeyKind::Int) {
        if (log) log->Log("SavedKeys: \"" + std::string(name) + "\" is not a declared int key");
        return store.GetInt(name);
    }
    // Limits are kept as doubles to serve Float keys too. For an Int key they must lie within int,
    // or these casts would be undefined.
    const int min = static_cast<int>(k->min), max = static_cast<int>(k->max);
    const int v = store.GetInt(name, static_cast<int>(k->value));
    if (v >= min && v <= max) return v;
    // "CodeShip" is declared 1..5, so a stored 9 reads as 5 and a stored 0 as 1. Just the returned
    // number is corrected; the store keeps what it holds.
    const int kept = std::clamp(v, min, max);
    // The log is tested before the insert, so a silent read does not use up the key's one message.
    // The insert reports true just the first time a name goes in.
    if (log && Reported().insert(std::string(name)).second)
        log->Log("saved key \"" + std::string(name) + "\" holds " + hd::IntToText(v) + ", outside " +
                 hd::IntToText(min) + ".." + hd::IntToText(max) + "; read as " + hd::IntToText(kept));
    return kept;
}

// The channel names must stay declared in kKeys, because the record that Find returns supplies the
// default. With nothing stored, 0, 255 and 201 become 0, 1 and about 0.79; alpha is fixed at 1.
hd::Rgba SavedKeys::InterfaceColour(const hd::SettingsStore& store) {
    auto channel = [&](const char* name) {
        const SavedKey* k = Find(name);
        const float v = store.GetFloat(name, static_cast<float>(k->value));
        // NaN fails both comparisons and ends at 0.
        return v >= 255.0f ? 1.0f : v > 0.0f ? v / 255.0f : 0.0f;
    };
    return {channel("CSR"), channel("CSG"), channel("CSB"), 1};
}

// After this, a key that is still out of range is logged again on its next read with a log.
void SavedKeys::ResetReported() {
    Reported().clear();
}

}  // namespace game
