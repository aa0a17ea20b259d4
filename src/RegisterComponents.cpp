#include "RegisterComponents.h"

#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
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
    r.Add<hd::Canvas>("Canvas");
    r.Add<hd::RectTransform>("RectTransform");
    r.Add<hd::Image>("Image");
    r.Add<hd::TextLabel>("TextLabel");
    r.Add<hd::Slider>("Slider");
    r.Add<hd::Button>("Button");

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
