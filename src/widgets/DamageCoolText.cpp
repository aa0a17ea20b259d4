/*
 * Rewrites the owner's label from the saved damage upgrade on every physics tick.
 */
#include "widgets/DamageCoolText.h"

#include "engine/store/SettingsStore.h"
#include "engine/ui/Text.h"
#include "state/SavedKeys.h"
#include "widgets/DecimalText.h"

namespace game {

void DamageCoolText::Describe(hd::ClassBuilder<DamageCoolText>& b) {}

void DamageCoolText::OnPhysics() {
    auto* _thisText = Owner().GetComponent<hd::Text>();
    if (!_thisText) return;
    // Level 0 gives 0.95, level 1 gives "x 1" and level 3 "x 1.1".
    const double multiplier = 0.05 * SavedKeys::ReadInt(*this, "DamageUpgrade") + 0.95;
    _thisText->text = "x " + DecimalText(multiplier);
}

}  // namespace game
