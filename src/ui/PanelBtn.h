#pragma once
#include <string>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

class PanelMethods;

// Button glue: slides the panel container found by object name.
class PanelBtn : public hd::Component {
public:
    std::string nameMainObj;
    hd::Ref<PanelMethods> _panelMethods;

    void OnStart() override;

    void MovePanel(int codePanel);

    static void Describe(hd::ClassBuilder<PanelBtn>& b);
};

}  // namespace game
