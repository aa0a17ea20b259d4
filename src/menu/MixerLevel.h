#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// A saved volume level 0..maxLevel applied to exposed mixer parameters every frame, so a
// volume slider is heard at once and in every scene after it.
class MixerLevel : public hd::Component {
public:
    std::string keyPP;
    std::vector<std::string> parameters;
    int defaultLevel = 10;
    int maxLevel = 10;

    // Decibels of a level: silent at 0, unchanged at the top, 40 dB per decade in between.
    static float Decibels(int level, int maxLevel);

    void OnCreate() override;
    void OnFrame() override;

    static void Describe(hd::ClassBuilder<MixerLevel>& b);

private:
    // The level as last read, and what it was read under: the store's revision, key and default.
    int level_ = 0;
    uint64_t readAt_ = 0;
    std::string readKey_;
    int readDefault_ = 0;
};

}  // namespace game
