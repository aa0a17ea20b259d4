#pragma once
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {
class Image;
}  // namespace hd

namespace game {

// Secondary launcher: charges while the screen is held and, released after a full charge, sends one
// rocket straight up from each barrel.
class TrailBlazer : public hd::Component {
public:
    hd::Ref<hd::GameObject> rocket;
    hd::Ref<hd::Image> bar;
    float reload = 0;
    float timer = 0;
    std::vector<hd::Ref<hd::GameObject>> barrels;

    void OnStart() override;
    void OnFrame() override;

    static void Describe(hd::ClassBuilder<TrailBlazer>& b);

private:
    void Launch();
};

}  // namespace game
