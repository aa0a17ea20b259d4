/*
 * Equips the test scene from the saved "Testing" text in two stages. OnCreate splits and parses
 * the text; OnStart checks the index against the list its type selects, then spawns one ship, one
 * gun and one device, with the listed template replacing the default in the matching slot.
 */
#include "state/TestLoader.h"

#include <optional>

#include "core/Records.h"
#include "engine/store/SettingsStore.h"

namespace game {

namespace {

constexpr hd::Vec3 kShipSpot{0, -3, 0};
constexpr hd::Vec3 kLoadoutSpot{0, -6, 0};

bool InList(const std::vector<hd::Ref<hd::GameObject>>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size());
}

}  // namespace

void TestLoader::Describe(hd::ClassBuilder<TestLoader>& b) {
    b.Field("testGun", &TestLoader::testGun)
        .Field("testShip", &TestLoader::testShip)
        .Field("testDevice", &TestLoader::testDevice)
        .Field("ships", &TestLoader::ships)
        .Field("guns", &TestLoader::guns)
        .Field("devices", &TestLoader::devices);
}

void TestLoader::OnCreate() {
    testing_ = Store().GetString("Testing");
    std::vector<std::string> parts = hd::SplitRecord(testing_);
    type = parts.empty() ? "" : parts[0];
    if (parts.size() < 2) {
        wellFormed_ = false;
        return;
    }
    Log(type + " - " + parts[1]);
    std::optional<int> parsed = hd::TextToInt(parts[1]);
    wellFormed_ = parsed.has_value();
    // A number that does not parse leaves index at 0, but wellFormed_ keeps OnStart from using it.
    index = parsed.value_or(0);
}

void TestLoader::OnStart() {
    // The saved text survives restarts: one that names nothing must not break every load of
    // the test scene, so it falls back to the default loadout.
    bool named = wellFormed_ && (type == "ship"     ? InList(ships, index)
                                 : type == "gun"    ? InList(guns, index)
                                 : type == "device" ? InList(devices, index)
                                                    : true);
    // A well-formed text with an unknown type counts as named and simply gets the three defaults,
    // without this log line.
    if (!named) {
        Log("Testing \"" + testing_ + "\" names no template: default test loadout");
        type.clear();
    }
    // "ship-2" spawns ships[2] and stores CodeShip 3, since the saved code is one above the list
    // index.
    if (type == "ship") {
        Spawn(ships[static_cast<size_t>(index)], kShipSpot);
        Store().SetInt("CodeShip", index + 1);
    } else {
        Spawn(testShip, kLoadoutSpot);
    }
    Spawn(type == "gun" ? guns[static_cast<size_t>(index)] : testGun, kLoadoutSpot);
    Spawn(type == "device" ? devices[static_cast<size_t>(index)] : testDevice, kLoadoutSpot);
}

}  // namespace game
