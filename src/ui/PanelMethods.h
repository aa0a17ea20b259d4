#pragma once
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {
class RectTransform;
}  // namespace hd

namespace game {

// Panel container: shows and hides its panels, slides between two positions and stops game time.
class PanelMethods : public hd::Component {
public:
    hd::Ref<hd::RectTransform> _recttransform;
    float offsetX = 0;
    hd::Vec2 point;
    float speed = 0;
    std::vector<hd::Ref<hd::GameObject>> panels;
    bool clearpanels = true;

    void OnStart() override;
    void OnFrame() override;

    void ActivatePanel(int id);
    void DeactivatePanel(int id);
    void ClearPanels();
    void GoRight(int codePanel);
    void GoLeft();
    void TimeStop();
    void TimeResume();

    static void Describe(hd::ClassBuilder<PanelMethods>& b);
};

}  // namespace game
