#pragma once
#include <string>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Tells the player, for as long as it lasts, that progress is not reaching the disk (a failed
// save, or a store found unusable at start): shows `box` while the store reports an error.
// A save found damaged at start and kept aside is said in `kept` for `keptSeconds`, naming the
// copy, once per run.
class SaveNotice : public hd::Component {
public:
    hd::Ref<hd::GameObject> box;
    hd::Ref<hd::GameObject> kept;
    float keptSeconds = 12;

    void OnStart() override;
    void OnFrame() override;

    static void Describe(hd::ClassBuilder<SaveNotice>& b);

private:
    double keptShown_ = 0;
    std::string keptLang_;
};

}  // namespace game
