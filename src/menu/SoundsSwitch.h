#pragma once
#include <string>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// The sound-effects switch of the settings: kept under a saved key so it holds after a restart,
// applied through the audio manager's effect groups.
class SoundsSwitch : public hd::Component {
public:
    std::string keyPP = "Sounds";

    void OnStart() override;
    void OnFrame() override;
    void Toggle();

    static void Describe(hd::ClassBuilder<SoundsSwitch>& b);

private:
    void Apply();
};

}  // namespace game
