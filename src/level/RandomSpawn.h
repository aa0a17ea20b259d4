#pragma once
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Every reload seconds, a short series of objects around a point; the series grows with the
// level number and a second list takes over from level 40.
class RandomSpawn : public hd::Component {
public:
    std::vector<hd::Ref<hd::GameObject>> objects;
    std::vector<hd::Ref<hd::GameObject>> A1objects;
    hd::Ref<hd::GameObject> point;
    float reload = 0;
    float series = 0;
    float spread = 0;
    bool checkCountScene = true;

    void OnStart() override;
    void OnFrame() override;

    // Objects per series at level number n.
    static int SeriesFor(int n);

    static void Describe(hd::ClassBuilder<RandomSpawn>& b);

private:
    void SpawnSeries();

    float timer = 0;
    int lvl = 0;
    bool reportedEmpty_ = false;
};

}  // namespace game
