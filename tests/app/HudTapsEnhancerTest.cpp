#include "TestWorld.h"
#include "app/HudTaps.h"
#include "engine/render/Camera.h"

// The enhancer button's anchor sits under the view; the key taps where its collider is drawn.
class HudTapsEnhancer : public TestWorld {};

TEST_F(HudTapsEnhancer, TheEnhancerKeyTapsTheButtonsColliderNotItsAnchor) {
    world->SetScreenSize({540, 960});
    SpawnJson(R"({"name": "Main Camera", "tag": "MainCamera", "camera": {"orthographicSize": 10}})");
    SpawnJson(R"({"name": "EnhBtn1", "collider": {"circle": 1, "offset": [0, 6.3]},
        "components": [{"class": "EnhButton"}]})",
              {0, -10.5f, 0});
    StepFrames(1);
    auto at = game::HudTapPoint(*world, hd::PadPointer::Button::Enhancer);
    ASSERT_TRUE(at.has_value());
    const hd::Vec2 expected = hd::Camera::Main(*world)->WorldToScreen({0, -4.2f, 0});
    EXPECT_NEAR(at->x, expected.x, 0.5f);
    EXPECT_NEAR(at->y, expected.y, 0.5f);
}
