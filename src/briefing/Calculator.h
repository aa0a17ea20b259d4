#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Designers' aid: logs the score a range of levels is worth and the running total.
class Calculator : public hd::Component {
public:
    bool run = false;
    int levelIndex = 0;
    int indexFrom = 1;
    int scoreLow = 0, scoreMedium = 0, scoreHigh = 0, scoreElite = 0;
    int toLow = 0, toMedium = 0, toHigh = 0;
    int fromElite = 0;
    int sum = 0;

    // The elite part of level i's score.
    int EliteScore(int i) const;
    int LevelScore(int i) const;

    void OnStart() override;

    static void Describe(hd::ClassBuilder<Calculator>& b);
};

}  // namespace game
