#pragma once
#include <string>
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// A label in the two languages: en_rus holds the English and the Russian text (filled from the
// localisation table when `textId` is set). Read at the start, and every frame while needUpdate.
class Localization : public hd::Component {
public:
    std::vector<std::string> en_rus;
    std::string textId;
    bool needUpdate = false;
    std::string lang;

    void OnStart() override;
    void OnFrame() override;

    static void Describe(hd::ClassBuilder<Localization>& b);

private:
    void Apply();
};

}  // namespace game
