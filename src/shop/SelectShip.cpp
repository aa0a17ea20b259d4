/*
 * Steps the saved ship code forward or back and keeps the picture strip and the play button
 * matched to it. The store counts ships from 1 and currentindex from 0, so the two differ by one.
 * Press starts from the saved code, not from currentindex, so separate arrows can work on the same
 * choice.
 */
#include "shop/SelectShip.h"

#include "engine/store/SettingsStore.h"

namespace game {

const char* SelectShip::ShipKey(int index) {
    static const char* kKeys[] = {"LowShipRegenerator", "MediumShipAura", "HighShipTurret", "DroneShipArmor",
                                  "BerserkShipBooster"};
    return index >= 0 && index < 5 ? kKeys[index] : nullptr;
}

void SelectShip::Describe(hd::ClassBuilder<SelectShip>& b) {
    b.Field("maxStates", &SelectShip::maxStates)
        .Field("sprites", &SelectShip::sprites)
        .Field("ship", &SelectShip::ship)
        .Field("playBtn", &SelectShip::playBtn)
        .Field("next", &SelectShip::next)
        .Method("Press", &SelectShip::Press)
        .Method("Check", &SelectShip::Check);
}

void SelectShip::PlaceStrip() {
    if (ship) ship->transform.SetLocalPosition({static_cast<float>(currentindex) * -12.0f, 0, 0});
}

void SelectShip::OnStart() {
    currentindex = Store().GetInt("CodeShip") - 1;
    PlaceStrip();
    Check();
}

void SelectShip::Check() {
    const char* key = ShipKey(currentindex);
    // An index with no key leaves the button as it was.
    if (!key || !playBtn) return;
    playBtn->SetActive(Store().HasKey(key));
}

void SelectShip::OnPointerDown(const hd::PointerEvent&) {
    Press();
}

void SelectShip::Press() {
    Log(std::to_string(currentindex));
    const int a = Store().GetInt("CodeShip");
    if (next) {
        // The saved code is already the next index: with maxStates 4, code 3 gives index 3, saved
        // as 4, and code 5 wraps to index 0.
        currentindex = a > maxStates ? 0 : a;
    } else {
        // Code 1 gives -1, which wraps to index 4 and is saved as 5.
        currentindex = a - 2;
        if (currentindex < 0) currentindex = maxStates;
    }
    Check();
    Log(std::to_string(currentindex));
    Store().SetInt("CodeShip", currentindex + 1);
    PlaceStrip();
    Store().Save();
}

}  // namespace game
