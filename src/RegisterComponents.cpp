#include "RegisterComponents.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "state/VarsManager.h"

namespace game {

void RegisterComponents() {
    auto& r = hd::ClassRegistry::Get();
    // Engine components
    r.Add<hd::Camera>("Camera");
    r.Add<hd::SpriteRenderer>("SpriteRenderer");
    r.Add<hd::ParticleEmitter>("ParticleEmitter");
    r.Add<hd::LineRenderer>("LineRenderer");
    r.Add<hd::TrailRenderer>("TrailRenderer");
    r.Add<hd::Canvas>("Canvas");
    r.Add<hd::RectTransform>("RectTransform");
    r.Add<hd::Image>("Image");
    r.Add<hd::TextLabel>("Text");  // "TextLabel" is the game's saved-key label
    r.Add<hd::Slider>("Slider");
    r.Add<hd::Button>("Button");
    r.Add<hd::Animator>("Animator");
    r.Add<hd::Animation>("Animation");
    r.Add<hd::AudioSource>("AudioSource");
    r.Add<hd::Collider>("Collider");

    // Game state
    r.Add<VarsManager>("VarsManager");
}

}  // namespace game

namespace game {

void ResetStatics() {
    VarsManager::instance = nullptr;
    VarsManager::shell = true;
}

}  // namespace game
