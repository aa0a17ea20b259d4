#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {
class Text;
}

namespace game {

// One line of the level briefing, by mode: 1 sector, 2 district, 3 faction, 4 type of level.
class Analysis : public hd::Component {
public:
    int mode = 1;
    hd::Ref<hd::Text> textLabel;
    int fraction = 0;
    int type = 0;
    int lvl = 1;

    void OnStart() override;
    // Builds the line again (the briefing is shown again after the level changed).
    void Refresh();

    static void Describe(hd::ClassBuilder<Analysis>& b);
};

}  // namespace game
