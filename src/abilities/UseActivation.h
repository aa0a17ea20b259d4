#pragma once
#include <string>
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {
class Image;
}  // namespace hd

namespace game {

// The HUD's ability button: shows the reload as a filling ring and hands a press to the ship.
class UseActivation : public hd::Component {
public:
    int codeShip = 0;
    hd::Ref<hd::Image> fillImage;
    hd::Ref<hd::Image> btnImage;
    std::vector<std::string> sprites;
    hd::Rgba colorComplete;
    hd::Rgba colorNotComplete;
    hd::Ref<hd::GameObject> mainShip;
    float reload = 0;
    float timerReload = 0;
    float piece = 0;
    int uses = 0;  // abilities fired from this button so far (the first encounter waits for one)

    void OnStart() override;
    void OnFrame() override;
    void Use();

    // Seconds of reload for a ship code at an upgrade level; 0 for a code without an ability.
    static float ReloadFor(int code, int upgrade);
    bool Ready() const { return piece <= 0; }

    static void Describe(hd::ClassBuilder<UseActivation>& b);

private:
    float Piece() const;
};

}  // namespace game
