#pragma once
#include <string>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {
class AudioSource;
}

namespace game {

// One per scene: every button press in it is heard, whatever the button does.
class ButtonSounds : public hd::Component {
public:
    hd::Ref<hd::AudioSource> source;
    std::string sound;
    std::string purchaseSound;  // a shop item bought or upgraded
    std::string refusalSound;   // a shop item that cannot be bought; empty: the button's sound

    void OnStart() override;
    void OnFrame() override;

    static void Describe(hd::ClassBuilder<ButtonSounds>& b);

private:
    long long seen_ = 0;
    long long seenPurchases_ = 0;
    long long seenRefusals_ = 0;
};

}  // namespace game
