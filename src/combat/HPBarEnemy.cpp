#include "combat/HPBarEnemy.h"

#include "combat/HPEnemy.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

void HPBarEnemy::Describe(hd::ClassBuilder<HPBarEnemy>& b) {
    b.Field("offset", &HPBarEnemy::offset);
}

// The bar starts as a child of its enemy, and the engine starts parents before children, so the
// enemy's start step has already scaled the hit points read here.
void HPBarEnemy::OnStart() {
    hd::Transform& tf = Tf();
    offset.x = -0.5f * tf.LocalScale().x;
    offset.z = 0;
    enemy = tf.Parent();
    tf.SetParent(nullptr);
    tf.SetLocalRotation(0);
    if (enemy) _hpScript = enemy->GetComponent<HPEnemy>();
    if (_hpScript) maxHP = _hpScript->hitPoints;
    bar = Owner().GetComponent<hd::SpriteRenderer>();
    if (bar) {
        startColor = bar->color;
        bar->color.a = 0;
    }
}

void HPBarEnemy::OnFrame() {
    hd::GameObject* followed = enemy.Get();
    if (!followed) {
        Destroy(&Owner());
        return;
    }
    HPEnemy* hp = _hpScript.Get();
    hd::SpriteRenderer* shownBar = hp ? bar.Get() : nullptr;
    if (shownBar) {
        float share = maxHP != 0 ? hp->hitPoints / maxHP : 0;
        if (share != 1) {
            hd::Rgba shown = startColor;
            shown.a = 1;
            shownBar->color = shown;
        }
        shownBar->size = {share, 1};
    }
    SetPosition(followed->transform.Position() + offset);
}

}  // namespace game
