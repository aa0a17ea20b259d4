#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Tells the player, for as long as it lasts, that progress is not reaching the disk (a failed
// save, or a store found unwritable at start): shows `box` while the store reports an error.
class SaveNotice : public hd::Component {
public:
    hd::Ref<hd::GameObject> box;

    void OnStart() override;
    void OnFrame() override;

    static void Describe(hd::ClassBuilder<SaveNotice>& b);
};

}  // namespace game
