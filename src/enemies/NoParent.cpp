#include "enemies/NoParent.h"

namespace game {

void NoParent::Describe(hd::ClassBuilder<NoParent>& b) {
    b.Field("time", &NoParent::time);
}

void NoParent::OnStart() {}
void NoParent::OnFrame() {}

}  // namespace game
