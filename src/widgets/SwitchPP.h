#pragma once
#include <string>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {
class Image;
}

namespace game {

// An icon that shows one picture while a saved int equals a value and another otherwise.
class SwitchPP : public hd::Component {
public:
    std::string image_comlpeted;
    std::string image_not;
    std::string keyPP;
    int needValue = 0;

    void OnFrame() override;

    static void Describe(hd::ClassBuilder<SwitchPP>& b);
};

}  // namespace game
