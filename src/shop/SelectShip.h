#pragma once
#include <string>
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// One arrow of the ship selector: steps the saved ship through the five, slides the strip of
// pictures (12 units apart) and shows the play button only for an owned ship.
class SelectShip : public hd::Component {
public:
    int maxStates = 4;
    std::vector<std::string> sprites;
    int currentindex = 0;
    hd::Ref<hd::GameObject> ship;
    hd::Ref<hd::GameObject> playBtn;
    bool next = true;

    // Ownership key of each ship index.
    static const char* ShipKey(int index);

    void OnStart() override;
    unsigned PointerEvents() const override { return hd::kHandlesPointerDown; }
    void OnPointerDown(const hd::PointerEvent& e) override;
    void Press();
    void Check();

    static void Describe(hd::ClassBuilder<SelectShip>& b);

private:
    void PlaceStrip();
};

}  // namespace game
