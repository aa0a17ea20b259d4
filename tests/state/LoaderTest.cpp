/*
 * Checks which ship, gun and device the two loader components place for the choices held in the
 * store. Each slot has a template named after it, and the lists reach the component through JSON,
 * so the name of a copy tells which list entry was used. Both loaders look at the store when
 * created and place the copies on the next frame. Tests therefore fill the store, spawn the
 * loader, step one frame and compare names and positions.
 */
#include <string>
#include <vector>

#include "TestWorld.h"
#include "state/Loader.h"
#include "state/TestLoader.h"

namespace {

// "@t/A", "@t/B" as a JSON list.
std::string RefList(const std::vector<std::string>& names) {
    // The comma goes before each name except the first, so an empty list gives "[]". The "@t/"
    // matches the "t/" under which the templates are registered.
    std::string out = "[";
    for (size_t i = 0; i < names.size(); ++i) out += (i ? ", \"@t/" : "\"@t/") + names[i] + "\"";
    return out + "]";
}

// The last argument is a count and not an end: "Ship", 1, 5 gives Ship1 to Ship5, while "Gun", 0,
// 9 ends at Gun8.
std::vector<std::string> Numbered(const std::string& prefix, int from, int count) {
    std::vector<std::string> out;
    for (int i = from; i < from + count; ++i) out.push_back(prefix + std::to_string(i));
    return out;
}

}  // namespace

// Loadout templates named after their slot: ships Ship1..Ship5 (by code), guns Gun0..Gun8,
// devices Device0..Device1, and the fixed and default loadouts.
class LoadoutTest : public TestWorld {
protected:
    // Some tests call this again in mid-test for a fresh start. The lists are assigned and not
    // appended to, so a second call also undoes any shortening.
    void SetUp() override {
        TestWorld::SetUp();
        // Ship codes start at 1 but list places at 0, so code 4 is found at place 3. Guns and
        // devices use the code as the place.
        ships = Numbered("Ship", 1, 5);
        guns = Numbered("Gun", 0, 9);
        devices = Numbered("Device", 0, 2);
        std::vector<std::string> all = {"MeetingGun", "MeetingShip", "MeetingDevice",
                                        "TestGun",    "TestShip",    "TestDevice"};
        all.insert(all.end(), ships.begin(), ships.end());
        all.insert(all.end(), guns.begin(), guns.end());
        all.insert(all.end(), devices.begin(), devices.end());
        for (const std::string& n : all) AddTemplate("t/" + n, R"({"name": ")" + n + R"("})");
    }
    // A piece of an object without braces or a closing comma; the callers add both.
    std::string Lists() const {
        return R"("ships": )" + RefList(ships) + R"(, "guns": )" + RefList(guns) + R"(, "devices": )" +
               RefList(devices);
    }
    // Uses the lists as they are at the time of the call, so a test can shorten one beforehand.
    // The creation step has run when this returns.
    game::Loader* SpawnLoader() {
        return SpawnJson(R"({"name": "Loader", "components": [{"class": "Loader", )" + Lists() +
                         R"(, "meetingGun": "@t/MeetingGun", "meetingShip": "@t/MeetingShip",
                              "meetingDevice": "@t/MeetingDevice"}]})")
            ->GetComponent<game::Loader>();
    }
    game::TestLoader* SpawnTestLoader() {
        return SpawnJson(R"({"name": "TestLoader", "components": [{"class": "TestLoader", )" + Lists() +
                         R"(, "testGun": "@t/TestGun", "testShip": "@t/TestShip",
                              "testDevice": "@t/TestDevice"}]})")
            ->GetComponent<game::TestLoader>();
    }
    // Names of the copies the loaders spawned, in creation order.
    std::vector<std::string> Spawned() const {
        std::vector<std::string> out;
        for (const auto& o : world->Objects()) {
            const std::string& n = o->Name();
            // The loaders are spawned as copies too and would otherwise count as part of the
            // loadout.
            if (n == "Loader(Clone)" || n == "TestLoader(Clone)") continue;
            // Seven is the length of "(Clone)". The first condition also keeps the subtraction
            // from going below zero.
            if (n.size() > 7 && n.compare(n.size() - 7, 7, "(Clone)") == 0)
                out.push_back(n.substr(0, n.size() - 7));
        }
        return out;
    }
    hd::Vec3 PositionOf(const std::string& name) const {
        hd::GameObject* o = world->Find(name + "(Clone)");
        // ASSERT_NE cannot be used in a function that returns a value. The failure is recorded
        // here, and the far-off position returned below avoids following a null pointer.
        EXPECT_NE(o, nullptr) << name;
        return o ? o->transform.Position() : hd::Vec3{999, 999, 999};
    }
    void ExpectAt(const std::string& name, hd::Vec3 p) const {
        hd::Vec3 q = PositionOf(name);
        EXPECT_EQ(q.x, p.x) << name;
        EXPECT_EQ(q.y, p.y) << name;
        EXPECT_EQ(q.z, p.z) << name;
    }

    std::vector<std::string> ships, guns, devices;
};

// The steps lie at 5 and 9, and the cases take the values on both sides of each. No frame is run,
// since the value must be there before a gun starts.
TEST_F(LoadoutTest, FirerateMultiplierFollowsTheShipUpgrade) {
    const std::pair<int, float> cases[] = {{0, 1.0f},  {4, 1.0f},  {5, 0.93f},
                                           {8, 0.93f}, {9, 0.87f}, {14, 0.87f}};
    for (auto [upgrade, multiplier] : cases) {
        store->SetInt("ShipUpgrade", upgrade);
        SpawnLoader();  // the creation step writes it before any gun starts
        EXPECT_EQ(store->GetFloat("FirerateMultiplier"), multiplier) << upgrade;
    }
}

// Ship 2 needs no key. The others need a value other than 0, so 2 is enough for ship 5 while a
// stored 0 is not. Codes outside 1 to 5 end at ship 2 as well.
TEST_F(LoadoutTest, AnUnownedOrUnknownShipIsCorrectedToShipTwo) {
    struct Case {
        int code;
        const char* key;  // ownership key written first; null: none
        int value;
        int flown;
    };
    const Case cases[] = {
        {1, nullptr, 0, 2},
        {1, "LowShipRegenerator", 1, 1},
        {2, nullptr, 0, 2},
        {3, nullptr, 0, 2},           // "HighShipTurret" absent
        {3, "HighShipTurret", 0, 2},  // bought in the shop as 0: not owned
        {3, "HighShipTurret", 1, 3},
        {4, "DroneShipArmor", 1, 4},
        {4, "DroneShipArmor", 0, 2},
        {5, "BerserkShipBooster", 0, 2},
        {5, "BerserkShipBooster", 2, 5},
        {0, nullptr, 0, 2},  // what a cleared store reads
        {6, nullptr, 0, 2},
        {-3, nullptr, 0, 2},
    };
    for (const Case& c : cases) {
        SetUp();  // a fresh world and store
        store->SetInt("Meeting", 1);
        store->SetInt("CodeShip", c.code);
        if (c.key) store->SetInt(c.key, c.value);
        SpawnLoader();
        EXPECT_TRUE(Logged(std::to_string(c.code) + "  || code")) << c.code;
        // The correction is written back to the store, so later readers see the ship that is
        // really flown.
        EXPECT_EQ(store->GetInt("CodeShip"), c.flown) << c.code << " " << (c.key ? c.key : "");
        StepFrames(1);
        EXPECT_EQ(Spawned().front(), "Ship" + std::to_string(c.flown)) << c.code;
    }
}

// The ship goes to -3, the gun and the device to -6. Gun8 is the last place in its list, and the
// gun is placed without a parent.
TEST_F(LoadoutTest, StartSpawnsShipGunAndDeviceInOrderAtTheirSpots) {
    store->SetInt("Meeting", 1);
    store->SetInt("CodeShip", 4);
    store->SetInt("DroneShipArmor", 1);
    store->SetInt("CodeGun", 8);
    store->SetInt("Device", 1);
    SpawnLoader();
    EXPECT_TRUE(Spawned().empty());  // nothing before the start step
    StepFrames(1);
    EXPECT_EQ(Spawned(), (std::vector<std::string>{"Ship4", "Gun8", "Device1"}));
    ExpectAt("Ship4", {0, -3, 0});
    ExpectAt("Gun8", {0, -6, 0});
    ExpectAt("Device1", {0, -6, 0});
    EXPECT_EQ(world->Find("Gun8(Clone)")->transform.Parent(), nullptr);
}

// The saved choices are ignored here, even though ship 5 is owned. Unlike in a normal start, the
// ship is placed at -6 too.
TEST_F(LoadoutTest, FirstEncounterSpawnsShipTwoAndTheMeetingLoadout) {
    store->SetInt("Meeting", 0);
    store->SetInt("CodeShip", 5);
    store->SetInt("BerserkShipBooster", 1);
    store->SetInt("CodeGun", 3);
    SpawnLoader();
    StepFrames(1);
    EXPECT_EQ(Spawned(), (std::vector<std::string>{"Ship2", "MeetingGun", "MeetingDevice"}));
    for (const char* n : {"Ship2", "MeetingGun", "MeetingDevice"}) ExpectAt(n, {0, -6, 0});
}

// A bad place costs that one item and the rest of the loadout still appears.
TEST_F(LoadoutTest, AnIndexBeyondAListIsLoggedAndSkipped) {
    store->SetInt("Meeting", 1);
    store->SetInt("CodeShip", 2);
    store->SetInt("CodeGun", 12);
    store->SetInt("Device", -1);
    SpawnLoader();
    StepFrames(1);
    EXPECT_EQ(Spawned(), std::vector<std::string>{"Ship2"});
    EXPECT_TRUE(Logged("Loader: no gun template 12, not spawned"));
    EXPECT_TRUE(Logged("Loader: no device template -1, not spawned"));

    // A scene whose ship list is short.
    SetUp();  // a fresh world and store
    // Must follow the setup, which fills the list again. Code 2 means place 1, just past the end
    // of a list of one, and the message names the place and not the code.
    ships.resize(1);
    store->SetInt("Meeting", 1);
    store->SetInt("CodeShip", 2);
    SpawnLoader();
    StepFrames(1);
    // Neither gun nor device was stored, so both read as 0 and the first template of each list is
    // used.
    EXPECT_EQ(Spawned(), (std::vector<std::string>{"Gun0", "Device0"}));
    EXPECT_TRUE(Logged("Loader: no ship template 1, not spawned"));
}

// The text holds a kind and a place, joined by a dash. "ship-2" means place 2, which is Ship3, and
// stores the code 3. A kind without a list, such as "boss", leaves the whole default loadout but
// still sets the index.
TEST_F(LoadoutTest, TestLoaderPlacesTheNamedTemplateWithTheDefaultRest) {
    struct Case {
        const char* text;
        std::vector<std::string> spawned;
        int codeShip;  // -1: not written
    };
    const Case cases[] = {
        {"gun-3", {"TestShip", "Gun3", "TestDevice"}, -1},
        {"device-1", {"TestShip", "TestGun", "Device1"}, -1},
        {"ship-2", {"Ship3", "TestGun", "TestDevice"}, 3},
        {"boss-1", {"TestShip", "TestGun", "TestDevice"}, -1},
    };
    for (const Case& c : cases) {
        SetUp();  // a fresh world and store
        store->SetString("Testing", c.text);
        game::TestLoader* t = SpawnTestLoader();
        std::string text = c.text;
        EXPECT_TRUE(Logged(text.substr(0, text.find('-')) + " - " + text.substr(text.find('-') + 1))) << text;
        StepFrames(1);
        EXPECT_EQ(Spawned(), c.spawned) << text;
        EXPECT_EQ(store->HasKey("CodeShip") ? store->GetInt("CodeShip") : -1, c.codeShip) << text;
        // A ship picked by the text goes to the normal ship spot, the default test ship to -6.
        ExpectAt(c.spawned[0], c.codeShip > 0 ? hd::Vec3{0, -3, 0} : hd::Vec3{0, -6, 0});
        ExpectAt(c.spawned[1], {0, -6, 0});
        EXPECT_EQ(t->index, std::stoi(text.substr(text.find('-') + 1))) << text;
    }
}

// Covers a missing dash, a missing or unreadable number, characters after the number, a negative
// place and places just past a list: five ships end at place 4, two devices at place 1.
TEST_F(LoadoutTest, TestLoaderFallsBackToTheDefaultLoadoutOnAMalformedText) {
    for (const char* text : {"gun", "gun-x", "gun-20", "", "ship-5", "device-2", "gun-3x", "gun--1", "-"}) {
        SetUp();  // a fresh world and store
        store->SetString("Testing", text);
        SpawnTestLoader();
        StepFrames(1);
        EXPECT_EQ(Spawned(), (std::vector<std::string>{"TestShip", "TestGun", "TestDevice"}))
            << '"' << text << '"';
        EXPECT_TRUE(Logged("Testing \"" + std::string(text) + "\" names no template: default test loadout"))
            << '"' << text << '"';
        // The text "ship-5" would give code 6. The place has to be checked before the code is
        // stored.
        EXPECT_FALSE(store->HasKey("CodeShip")) << '"' << text << '"';
    }
}
