/*
 * Checks the saved ship, then spawns the ship, gun and device for the level. OnCreate sets the
 * fire rate factor and replaces a ship the player may not fly, so OnStart can use the saved code
 * as it stands. While "Meeting" is 0, OnStart passes over the saved choice and spawns a fixed set.
 */
#include "state/Loader.h"

#include <string>

#include "core/Records.h"
#include "core/Saturating.h"
#include "engine/store/SettingsStore.h"
#include "state/SavedKeys.h"

namespace game {

namespace {

constexpr hd::Vec3 kShipSpot{0, -3, 0};
constexpr hd::Vec3 kLoadoutSpot{0, -6, 0};

// Whether a saved ship code names a ship the player may fly.
bool ShipOwned(const hd::SettingsStore& s, int code) {
    switch (code) {
        case 1:
            return s.GetInt("LowShipRegenerator") > 0;
        case 2:
            // Ship 2 needs no key, which is what lets OnCreate fall back to it.
            return true;
        case 3:
            return s.GetInt("HighShipTurret") > 0;
        case 4:
            return s.GetInt("DroneShipArmor") > 0;
        case 5:
            return s.GetInt("BerserkShipBooster") > 0;
        default:
            return false;  // not a ship at all
    }
}

}  // namespace

void Loader::Describe(hd::ClassBuilder<Loader>& b) {
    b.Field("ships", &Loader::ships)
        .Field("guns", &Loader::guns)
        .Field("devices", &Loader::devices)
        .Field("meetingGun", &Loader::meetingGun)
        .Field("meetingShip", &Loader::meetingShip)
        .Field("meetingDevice", &Loader::meetingDevice);
}

void Loader::OnCreate() {
    hd::SettingsStore& s = Store();
    int upgrade = SavedKeys::ReadInt(*this, "ShipUpgrade");
    // An upgrade below 5 gives 1, 5 to 8 give 0.93, and 9 or more gives 0.87.
    s.SetFloat("FirerateMultiplier", upgrade < 5 ? 1.0f : upgrade <= 8 ? 0.93f : 0.87f);

    int code = s.GetInt("CodeShip");
    Log(hd::IntToText(code) + "  || code");
    if (!ShipOwned(s, code)) s.SetInt("CodeShip", 2);
}

void Loader::OnStart() {
    hd::SettingsStore& s = Store();
    if (s.GetInt("Meeting") != 0) {
        // Ship codes count from 1 and the list from 0, so code 3 spawns ships[2]. Gun and device
        // codes are used as list indexes directly.
        SpawnListed(ships, "ship", hd::SaturatingAdd(s.GetInt("CodeShip"), -1), kShipSpot);
        SpawnListed(guns, "gun", s.GetInt("CodeGun"), kLoadoutSpot);
        SpawnListed(devices, "device", s.GetInt("Device"), kLoadoutSpot);
    } else {
        // Index 1 is the ship of code 2.
        SpawnListed(ships, "ship", 1, kLoadoutSpot);
        Spawn(meetingGun, kLoadoutSpot);
        Spawn(meetingDevice, kLoadoutSpot);
    }
}

void Loader::SpawnListed(const std::vector<hd::Ref<hd::GameObject>>& list, const char* what, int index,
                         hd::Vec3 position) {
    // Negative values are refused first, so the cast to size_t below cannot turn one into a huge
    // index.
    if (index < 0 || index >= static_cast<int>(list.size())) {
        Log(std::string("Loader: no ") + what + " template " + hd::IntToText(index) + ", not spawned");
        return;
    }
    Spawn(list[static_cast<size_t>(index)], position);
}

}  // namespace game
