/*
 * Runs the reload of the ship's ability and passes a press on to it. OnStart settles the ship code
 * first, because the button's sprite and the reload time both depend on it. OnFrame counts the
 * timer down and redraws the fill, and Use fires the matching component and restarts the timer.
 * The gate is piece, the share of the reload still to go; the timer begins at zero, so the first
 * press needs no wait.
 */
#include "abilities/UseActivation.h"

#include "abilities/Aura.h"
#include "abilities/Motherboard.h"
#include "abilities/Narwal.h"
#include "abilities/Pack.h"
#include "abilities/Regetor.h"
#include "core/Names.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Image.h"
#include "state/SavedKeys.h"

namespace game {

void UseActivation::Describe(hd::ClassBuilder<UseActivation>& b) {
    b.Field("fillImage", &UseActivation::fillImage)
        .Field("btnImage", &UseActivation::btnImage)
        .Field("sprites", &UseActivation::sprites)
        .Field("mainShip", &UseActivation::mainShip)
        .Method("Use", &UseActivation::Use);
}

float UseActivation::ReloadFor(int code, int u) {
    static constexpr float kTable[5][3] = {{6, 4, 2}, {22, 20, 18}, {15, 13, 11}, {26, 24, 22}, {14, 12, 10}};
    if (code < 1 || code > 5) return 0;
    // Levels up to 2 take the first column, 3 to 5 the second, 6 and up the third: ship 3 at level
    // 4 reloads in 13 seconds.
    const int band = u <= 2 ? 0 : u <= 5 ? 1 : 2;
    return kTable[code - 1][band];
}

void UseActivation::OnStart() {
    hd::SettingsStore& s = Store();
    const hd::Rgba scheme = SavedKeys::InterfaceColour(s);
    colorComplete = scheme;
    colorNotComplete = {scheme.r, scheme.g, scheme.b, 0.25f};
    codeShip = s.GetInt("CodeShip");
    // A save cleared without a restart has no ship code yet; the loader plays ship 2 then.
    if (codeShip < 1 || codeShip > 5) codeShip = 2;
    // The code is within 1 to 5 by now, so only a short sprite list can fail here, and then the
    // image stays as it was.
    if (btnImage && static_cast<size_t>(codeShip) <= sprites.size())
        btnImage->sprite = sprites[static_cast<size_t>(codeShip - 1)];
    reload = ReloadFor(codeShip, SavedKeys::ReadInt(*this, "ShipUpgrade"));
}

float UseActivation::Piece() const {
    // With 11 of 22 seconds left this gives 0.5. It falls below zero once the timer has run out,
    // which still counts as ready.
    if (reload > 0) return timerReload / reload;
    // A zero reload must not be divided by; any time left then counts as a full wait.
    return timerReload > 0 ? 1.0f : timerReload;
}

void UseActivation::OnFrame() {
    if (!mainShip) mainShip = FindWithTag(hd::tags::kPlayer);
    timerReload -= Time().delta;
    piece = Piece();
    if (fillImage) {
        fillImage->fillAmount = 1 - piece;
        fillImage->color = piece > 0 ? colorNotComplete : colorComplete;
    }
}

namespace {

// Fires the ability behaviour T on the ship; false when the ship has none.
template <class T>
bool Fire(hd::GameObject& ship) {
    T* ability = ship.GetComponent<T>();
    if (ability) ability->Use();
    return ability != nullptr;
}

}  // namespace

void UseActivation::Use() {
    if (piece > 0) return;
    bool used = false;
    if (hd::GameObject* ship = mainShip.Get()) {
        switch (codeShip) {
            case 1:
                used = Fire<Regetor>(*ship);
                break;
            case 2:
                used = Fire<Aura>(*ship);
                break;
            case 3:
                used = Fire<Narwal>(*ship);
                break;
            case 4:
                used = Fire<Motherboard>(*ship);
                break;
            case 5:
                used = Fire<Pack>(*ship);
                break;
            default:
                break;
        }
    }
    if (!used)
        Log("ErrorShipActivate");
    else
        ++uses;
    // The reload starts even when no ability fired. Refreshing piece here, not at the next frame,
    // makes a second press in the same frame bounce off the check above.
    timerReload = reload;
    piece = Piece();
}

}  // namespace game
