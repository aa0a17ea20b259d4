#pragma once
#include <string>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Pulls its object toward a tagged object, harder the closer it gets.
class Hole : public hd::Component {
public:
    std::string needTag;
    float minDistance = 0;
    float force = 0;
    hd::Ref<hd::GameObject> main;

    void OnStart() override;
    void OnFrame() override;

    static void Describe(hd::ClassBuilder<Hole>& b);
};

}  // namespace game
