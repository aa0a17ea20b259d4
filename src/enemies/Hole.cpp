#include "enemies/Hole.h"

#include <cmath>

#include "engine/scene/World.h"

namespace game {

void Hole::Describe(hd::ClassBuilder<Hole>& b) {
    b.Field("needTag", &Hole::needTag).Field("minDistance", &Hole::minDistance).Field("force", &Hole::force);
}

void Hole::OnStart() {
    main = FindWithTag(needTag);
}

void Hole::OnFrame() {
    hd::GameObject* m = main.Get();
    if (!m) return;
    hd::Vec3 v = m->transform.Position() - Position();
    float sq = v.SqrLength();
    // On the target already: the pull has no direction (and would divide 0 by 0).
    if (sq < 1e-10f) return;
    if (std::sqrt(sq) > minDistance) return;
    // Speed force / distance toward the target.
    Tf().Translate(v * force / sq * Time().delta);
}

}  // namespace game
