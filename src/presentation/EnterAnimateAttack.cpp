/*
 * Registers no fields, since the component holds no data.
 */
#include "presentation/EnterAnimateAttack.h"

namespace game {

void EnterAnimateAttack::Describe(hd::ClassBuilder<EnterAnimateAttack>&) {}

}  // namespace game
