#pragma once
#include <string>

#include "engine/input/InputFrame.h"
#include "engine/reflect/Name.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {
class Text;
class World;
}  // namespace hd

namespace game {

// Shows the table text `id` on its object's text label in the saved language, and follows a
// change of the id or of the language on the next frame. With `perDevice` the text is the one for
// the device used last ("<id>.mouse", ".keyboard", ".pad", ".touch"), its {0}..{4} filled with
// the bound keys (fly, fire, ability, enhancer, pause), and it follows the device and the bindings.
class LocalizedText : public hd::Component {
public:
    hd::Name id;
    bool perDevice = false;

    // The ids' suffix for a device, and the glyphs its texts are filled with.
    static const char* DeviceSuffix(hd::InputDevice d);
    static std::string DeviceText(hd::World& world, std::string_view id, hd::InputDevice d);

    // Changes the id at once (code that reuses one label for several texts).
    void SetId(const std::string& newId);
    void Refresh();

    void OnCreate() override;
    void OnFrame() override;

    static void Describe(hd::ClassBuilder<LocalizedText>& b);

private:
    bool warned_ = false;
    hd::Name shownId_;
    std::string shownLang_;
    hd::InputDevice shownDevice_ = hd::InputDevice::Mouse;
    int shownBindings_ = -1;
};

}  // namespace game
