#include "enemies/Hole.h"

namespace game {

void Hole::Describe(hd::ClassBuilder<Hole>& b) {
    b.Field("needTag", &Hole::needTag).Field("minDistance", &Hole::minDistance).Field("force", &Hole::force);
}

void Hole::OnStart() {}
void Hole::OnFrame() {}

}  // namespace game
