#include "weapons/explosive.h"

namespace game {

void explosive::Describe(hd::ClassBuilder<explosive>& b) {
    b.Field("stepIncreasing", &explosive::stepIncreasing)
        .Field("lifeTime", &explosive::lifeTime)
        .Field("startScale", &explosive::startScale);
}

void explosive::OnStart() {}
void explosive::OnFrame() {}

}  // namespace game
