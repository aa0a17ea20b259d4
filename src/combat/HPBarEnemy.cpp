#include "combat/HPBarEnemy.h"

namespace game {

void HPBarEnemy::Describe(hd::ClassBuilder<HPBarEnemy>& b) {
    b.Field("offset", &HPBarEnemy::offset);
}

void HPBarEnemy::OnStart() {}
void HPBarEnemy::OnFrame() {}

}  // namespace game
