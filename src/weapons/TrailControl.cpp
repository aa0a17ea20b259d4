#include "weapons/TrailControl.h"

namespace game {

void TrailControl::Describe(hd::ClassBuilder<TrailControl>& b) {
    b.Field("timeDestroy", &TrailControl::timeDestroy).Field("offset", &TrailControl::offset);
}

void TrailControl::OnStart() {}
void TrailControl::OnFrame() {}

}  // namespace game
