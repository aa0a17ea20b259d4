#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// A station drifting down behind the action; it wraps to the top below its border. The first
// station of a scene adds two copies of itself above the screen so that a stream passes by.
class StationMoving : public hd::Component {
public:
    float speed = 0;
    float offsetX = 4.5f;
    float borderYDown = 0;
    float spawnYUp = 0;
    bool mainMenu = false;
    bool rotate = true;

    static inline int countStations = 0;

    void OnStart() override;
    void OnPhysics() override;
    void OnDestroy() override;

    static void Describe(hd::ClassBuilder<StationMoving>& b);
};

}  // namespace game
