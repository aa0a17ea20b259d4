#pragma once
#include <cstdint>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Tints its label, image or particle emitter with the saved interface colour.
class ColorScheme : public hd::Component {
public:
    float alpha = 1;
    bool istext = false;
    bool PS = false;
    float r = 0, g = 0, b = 0;

    void OnFrame() override;

    static void Describe(hd::ClassBuilder<ColorScheme>& b);

private:
    uint64_t readAt_ = 0;  // the store's revision when the colour was last read; 0: never
};

}  // namespace game
