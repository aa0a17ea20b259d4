#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Shows an object only while the game runs in slow motion.
class ShowOnPause : public hd::Component {
public:
    hd::Ref<hd::GameObject> obj;

    void OnFrame() override;

    static void Describe(hd::ClassBuilder<ShowOnPause>& b);
};

}  // namespace game
