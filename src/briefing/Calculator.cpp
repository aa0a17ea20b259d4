/*
 * Logs what each level from indexFrom to levelIndex is worth in points, with a running total, when
 * the run flag is set. OnStart walks the range once; LevelScore adds up the parts, the last of
 * them from EliteScore.
 */
#include "briefing/Calculator.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace game {

void Calculator::Describe(hd::ClassBuilder<Calculator>& b) {
    b.Field("run", &Calculator::run)
        .Field("levelIndex", &Calculator::levelIndex)
        .Field("indexFrom", &Calculator::indexFrom)
        .Field("scoreLow", &Calculator::scoreLow)
        .Field("scoreMedium", &Calculator::scoreMedium)
        .Field("scoreHigh", &Calculator::scoreHigh)
        .Field("scoreElite", &Calculator::scoreElite)
        .Field("toLow", &Calculator::toLow)
        .Field("toMedium", &Calculator::toMedium)
        .Field("toHigh", &Calculator::toHigh)
        .Field("fromElite", &Calculator::fromElite);
}

// With fromElite 30 and scoreElite 50, level 45 gives 50 * floor(40 * 0.25) = 500; level 85 would
// give 1000 but is held at 800.
int Calculator::EliteScore(int i) const {
    if (!(i >= fromElite || i > 87)) return 0;
    const int e = scoreElite * static_cast<int>(std::floor((i - 5) * 0.25));
    return std::min(e, 800);
}

int Calculator::LevelScore(int i) const {
    const int low = scoreLow * (std::min(i, toLow) + 7);
    // With toMedium 20, level 12 has the factor floor(12 / 1.5) + 3 = 11, and from level 20 on it
    // stays at 16.
    const int medium = scoreMedium * (static_cast<int>(std::floor(std::min(i, toMedium) / 1.5)) + 3);
    const double h = i > toHigh ? toHigh / 1.5 : i * 0.5;
    const int high = scoreHigh * (static_cast<int>(std::floor(h)) + 1);
    return low + medium + high + EliteScore(i);
}

void Calculator::OnStart() {
    if (!run) return;
    for (int i = indexFrom; i <= levelIndex; ++i) {
        const int score = LevelScore(i);
        sum += score;
        // Divided back into a count below, where a scoreElite of zero must not reach the division.
        const int elite = EliteScore(i);
        Log(std::to_string(i) + " счёт за уровень : " + std::to_string(score) +
            " общий счёт за это время : " + std::to_string(sum) +
            "     Элитных : " + std::to_string(scoreElite ? elite / scoreElite : 0));
    }
}

}  // namespace game
