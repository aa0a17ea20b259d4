// The shipped loadouts: every gun code and device index of the level scene, and the test scene's
// extra guns, spawn the behaviour they are meant to.
#include <string>

#include "TestWorld.h"
#include "weapons/BlasterGun.h"
#include "weapons/BubbleGun.h"
#include "weapons/ClarityGun.h"
#include "weapons/FireGun.h"
#include "weapons/Infinity_3.h"
#include "weapons/MachineGun.h"
#include "weapons/PlasmaGun.h"
#include "weapons/RocketGun.h"
#include "weapons/ShotGun.h"
#include "weapons/TachionGun.h"
#include "weapons/Torpedo.h"
#include "weapons/TrailBlazer.h"
#include "weapons/WaveGun.h"

namespace {

// Loads the shipped scenes with different stored settings and checks which gun and device appear.
// A test calls UseContent, fills the store, and only then calls Load, because the scene picks its
// loadout from those settings. Spawned then looks an object up by its clone name and asks for the
// component class, so a right name with the wrong behaviour fails too.
class LoadoutContentTest : public TestWorld {
public:  // the tests' tables point at these
    // Whether a spawned object called `name` carries a component of class G.
    template <class G>
    bool Spawned(const std::string& name) {
        // An object that was never spawned gives false here, not a crash.
        hd::GameObject* o = world->Find(name);
        return o && o->GetComponent<G>();
    }
    // The frame after loading gives the scene time to spawn its loadout.
    void Load(int scene) {
        world->LoadSceneNow(scene);
        StepFrames(1);
    }
};

TEST_F(LoadoutContentTest, EveryGunCodeAndDeviceOfTheLevelScene) {
    using Check = bool (LoadoutContentTest::*)(const std::string&);
    // The row number is the gun code, so the order must not change. Naming members through
    // LoadoutContentTest compiles only because they are public: each test is a class derived from
    // it.
    const struct {
        const char* name;
        Check check;
    } guns[] = {
        {"BlasterGun(Clone)", &LoadoutContentTest::Spawned<game::BlasterGun>},
        {"MachineGun(Clone)", &LoadoutContentTest::Spawned<game::MachineGun>},
        {"PlasmaGun(Clone)", &LoadoutContentTest::Spawned<game::PlasmaGun>},
        {"RocketGun(Clone)", &LoadoutContentTest::Spawned<game::RocketGun>},
        {"WaveGun(Clone)", &LoadoutContentTest::Spawned<game::WaveGun>},
        {"BubbleGun(Clone)", &LoadoutContentTest::Spawned<game::BubbleGun>},
        {"FireGun(Clone)", &LoadoutContentTest::Spawned<game::FireGun>},
        {"TachionGun(Clone)", &LoadoutContentTest::Spawned<game::TachionGun>},
        {"ShotGun(Clone)", &LoadoutContentTest::Spawned<game::ShotGun>},
    };
    for (int code = 0; code < 9; ++code) {
        UseContent();
        // Zero would mean the first encounter, which has its own test below.
        store->SetInt("Meeting", 1);
        store->SetInt("CodeShip", 2);
        store->SetInt("CodeGun", code);
        // Alternates the devices across the guns: code 3 pairs the rocket gun with device 1, the
        // TrailBlazer.
        store->SetInt("Device", code % 2);
        Load(1);
        EXPECT_TRUE((this->*guns[code].check)(guns[code].name)) << "gun code " << code;
        if (code % 2 == 0)
            EXPECT_TRUE(Spawned<game::Torpedo>("Torpedo(Clone)")) << code;
        else
            EXPECT_TRUE(Spawned<game::TrailBlazer>("TrailBlazer(Clone)")) << code;
    }
}

TEST_F(LoadoutContentTest, TheFirstEncounterFliesWithTheTorpedo) {
    UseContent();
    Load(1);  // "Meeting" 0
    EXPECT_TRUE(Spawned<game::Torpedo>("Torpedo(Clone)"));
}

// Gun codes 0 to 8 are covered above; numbers 9 and 10 are reached here through the "Testing" text
// and scene 2.
TEST_F(LoadoutContentTest, TheTestLoadoutReachesTheGunsWithoutACodeAndBothDevices) {
    const struct {
        const char* testing;
        bool (LoadoutContentTest::*check)(const std::string&);
        const char* name;
    } cases[] = {
        {"gun-9", &LoadoutContentTest::Spawned<game::ClarityGun>, "ClarityGun(Clone)"},
        {"gun-10", &LoadoutContentTest::Spawned<game::Infinity_3>, "Infinity_3(Clone)"},
        {"device-0", &LoadoutContentTest::Spawned<game::Torpedo>, "Torpedo(Clone)"},
        {"device-1", &LoadoutContentTest::Spawned<game::TrailBlazer>, "TrailBlazer(Clone)"},
    };
    for (const auto& c : cases) {
        UseContent();
        store->SetInt("Meeting", 1);
        store->SetString("Testing", c.testing);
        Load(2);
        EXPECT_TRUE((this->*c.check)(c.name)) << c.testing;
    }
}

}  // namespace
