// FirefightBench's firefight stepped in the browser build: the same 300 enemies and 5,000
// projectiles, the same 30 warm-up frames and repetitions of 60 frames (one second of game
// time). Prints game time simulated per second of wall time, each repetition and the median.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "../Firefight.h"

int main() {
    Firefight f(300, 5000);
    hd::InputFrame idle;
    for (int i = 0; i < 30; ++i) f.world->Step(idle, 1.0 / 60);
    std::vector<double> runs;
    for (int r = 0; r < 5; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 60; ++i) {
            f.world->Step(idle, 1.0 / 60);
            f.TopUp();
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        runs.push_back(1.0 / wall);
        std::printf("firefight: run %d x_realtime %.3f (%d projectiles)\n", r + 1, runs.back(),
                    f.Projectiles());
    }
    std::vector<double> sorted = runs;
    std::sort(sorted.begin(), sorted.end());
    std::printf("firefight: median x_realtime %.3f\n", sorted[sorted.size() / 2]);
    return 0;
}
