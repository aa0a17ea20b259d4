#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Builds the level's location (backdrop, mask, station, planet, overlay tints) from the saved
// location key, once, in the creation step. The first encounter gets a fixed location.
class LocationConstructor : public hd::Component {
public:
    std::vector<hd::Ref<hd::GameObject>> backgrounds;
    std::vector<hd::Ref<hd::GameObject>> backgroundsMasks;
    std::vector<hd::Ref<hd::GameObject>> planets;
    std::vector<hd::Ref<hd::GameObject>> stationCores;
    std::vector<hd::Ref<hd::GameObject>> stationRights;
    std::vector<hd::Ref<hd::GameObject>> stationLefts;
    std::vector<hd::Ref<hd::GameObject>> stationDowns;
    std::vector<hd::Ref<hd::GameObject>> stationUps;
    std::vector<hd::Ref<hd::GameObject>> others;
    std::vector<std::string> seeds;
    hd::Ref<hd::GameObject> colorMultiplierObj;
    hd::Ref<hd::GameObject> gradient;
    hd::Ref<hd::GameObject> fomStation;
    float colorMulti = 1;

    // The fifteen fields of a location key, in key order.
    using Key = std::array<int, 15>;
    // A key whose fields all parse and lie in their ranges, indices within this constructor's
    // catalogues; nullopt otherwise.
    std::optional<Key> ParseKey(const std::string& text) const;

    // Builds the location of a key that has been checked. A record cannot carry a negative field
    // (its separator is "-"), so the negative-red branch is met only through here.
    void BuildCommon(const Key& k);

    void OnCreate() override;

    static void Describe(hd::ClassBuilder<LocationConstructor>& b);

private:
    Key ReadKey();
    void BuildFirstEncounter();
};

}  // namespace game
