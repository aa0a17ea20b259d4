#include "weapons/BubbleBullet.h"

namespace game {

void BubbleBullet::Describe(hd::ClassBuilder<BubbleBullet>& b) {
    b.Field("speed", &BubbleBullet::speed)
        .Field("lifetime", &BubbleBullet::lifetime)
        .Field("pingTime", &BubbleBullet::pingTime)
        .Field("startSpeed", &BubbleBullet::startSpeed)
        .Field("slowingStep", &BubbleBullet::slowingStep)
        .Field("targetTag", &BubbleBullet::targetTag);
}

void BubbleBullet::OnStart() {}
void BubbleBullet::OnFrame() {}

}  // namespace game
