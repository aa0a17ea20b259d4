#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {
class TrailRenderer;
}  // namespace hd

namespace game {

// Shortens its trail steadily.
class SnapParent : public hd::Component {
public:
    float speedSnap = 0;
    hd::Ref<hd::TrailRenderer> tr;

    void OnStart() override;
    void OnFrame() override;

    static void Describe(hd::ClassBuilder<SnapParent>& b);
};

}  // namespace game
