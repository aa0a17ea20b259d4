#pragma once
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Shows exactly one panel of its list.
class SetPanels : public hd::Component {
public:
    std::vector<hd::Ref<hd::GameObject>> panels;
    int curState = 1;

    void OnStart() override;

    void SetPanel(int needed);
    void CheckState();

    static void Describe(hd::ClassBuilder<SetPanels>& b);
};

}  // namespace game
