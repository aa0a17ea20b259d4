#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Keeps a scene object (the hangar's ship strip, the menu's hero ship) shown exactly while an
// interface object is (or, with invert, exactly while it is not).
class ShowWithPanel : public hd::Component {
public:
    hd::Ref<hd::GameObject> panel;
    hd::Ref<hd::GameObject> obj;
    bool invert = false;

    void OnFrame() override;

    static void Describe(hd::ClassBuilder<ShowWithPanel>& b);
};

}  // namespace game
