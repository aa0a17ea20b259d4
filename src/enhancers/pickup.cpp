/*
 * Picks a random kind at start and shows its sprite, then on contact with the player swaps the
 * carried enhancer for a new one of that kind and destroys itself.
 */
#include "enhancers/pickup.h"

#include "core/Names.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"
#include "enhancers/Enhancers.h"
#include "ship/Player.h"

namespace game {

void pickup::Describe(hd::ClassBuilder<pickup>& b) {
    b.Field("enhance", &pickup::enhance).Field("sprites", &pickup::sprites);
}

void pickup::OnStart() {
    // The upper bound is exclusive, so this gives 1 to 8.
    curEnch = RandomInt(1, 9);
    auto* sr = Owner().GetComponent<hd::SpriteRenderer>();
    if (sr && static_cast<size_t>(curEnch) <= sprites.size())
        sr->shape = sprites[static_cast<size_t>(curEnch - 1)];
}

void pickup::OnTriggerEnter(hd::Collider& other) {
    hd::GameObject& ship = other.Owner();
    if (!ship.CompareTag(hd::tags::kPlayer) || !ship.GetComponent<Player>()) return;
    // A second contact while the destruction is pending must not hand out another enhancer.
    if (Owner().IsMarked()) return;
    // One enhancer at a time: the new one replaces the old (whose button stays behind).
    if (hd::GameObject* old = Find(hd::names::kEnhancerClone)) Destroy(old);

    hd::GameObject* parent = &ship;
    hd::Vec3 at = ship.transform.Position();
    if (curEnch == 5) {
        if (hd::GameObject* muzzle = Find(hd::names::kBarrel0)) {
            at = muzzle->transform.Position();
            if (muzzle->transform.Parent()) parent = muzzle->transform.Parent();
        }
    }
    if (hd::GameObject* e = Spawn(enhance, at, 0)) {
        // Enhancers::OnStart reads both the type and the parent's scale, so both are set here
        // right after the spawn.
        if (auto* enh = e->GetComponent<Enhancers>()) enh->type = curEnch;
        e->transform.SetParent(parent, true);
    }
    Destroy(&Owner());
}

}  // namespace game
