// The barrel lookup, countdown and fire gate every gun repeats, checked on each of them.
#include "weapons/BlasterGun.h"
#include "weapons/BubbleGun.h"
#include "weapons/ClarityGun.h"
#include "weapons/FireGun.h"
#include "weapons/GunFixture.h"
#include "weapons/Infinity_3.h"
#include "weapons/MachineGun.h"
#include "weapons/PlasmaGun.h"
#include "weapons/RocketGun.h"
#include "weapons/ShotGun.h"
#include "weapons/TachionGun.h"
#include "weapons/WaveGun.h"

namespace {

struct GunState {
    size_t barrels;
    float reloadFire;
};
template <class G>
GunState StateOf(hd::GameObject* o) {
    auto* g = o->GetComponent<G>();
    return {g->barrels.size(), g->reloadFire};
}

struct GunCase {
    const char* name;
    const char* json;
    int volley;           // shots of one level-0 volley
    size_t barrels;       // barrels the gun looks up
    const char* lacking;  // a barrel the gun cannot do without
    GunState (*state)(hd::GameObject*);
};

class GunGateTest : public GunFixture, public ::testing::WithParamInterface<GunCase> {
protected:
    void SetUp() override {
        GunFixture::SetUp();
        AddAllShots();
    }
    hd::GameObject* SpawnTestGun(float firerate) { return SpawnGun(GetParam().json, firerate); }
    GunState State(hd::GameObject* gun) const { return GetParam().state(gun); }
    int Volley() const { return GetParam().volley; }
};

TEST_P(GunGateTest, FiresOnTheFirstHeldPhysicsTickOnceTheBarrelsAreFound) {
    SpawnShip();
    SpawnRunState(true);
    Press();
    StepFrames(1);  // the pointer is held before the gun exists
    hd::GameObject* gun = SpawnTestGun(0.5f);
    StepPhysics(3);  // start step and held ticks, but no frame tick yet
    EXPECT_EQ(CountShots(), 0);
    EXPECT_EQ(State(gun).barrels, 0u);
    StepFrames(1);  // its physics tick still comes before the lookup
    EXPECT_EQ(CountShots(), 0);
    EXPECT_EQ(State(gun).barrels, GetParam().barrels);
    StepPhysics(1);
    EXPECT_EQ(CountShots(), Volley());
    StepPhysics(1);  // reloading
    EXPECT_EQ(CountShots(), 0);
}

TEST_P(GunGateTest, CountdownFallsWithoutBoundWhileNotHeldAndBanksNoShots) {
    SpawnShip();
    SpawnRunState(true);
    hd::GameObject* gun = SpawnTestGun(0.05f);
    StepFrames(30);
    EXPECT_EQ(CountShots(), 0);
    EXPECT_NEAR(State(gun).reloadFire, -30.0f / 60.0f, 1e-4);
    Press();
    StepFrames(1);
    EXPECT_EQ(CountShots(), Volley());
    StepFrames(2);  // 0.05 s of reload: the half second spent waiting bought nothing
    EXPECT_EQ(CountShots(), 0);
}

TEST_P(GunGateTest, NothingAfterDeathWhateverThePointerDoes) {
    SpawnShip();
    game::GameProcesses* run = SpawnRunState(false);
    SpawnTestGun(0.05f);
    Press();
    StepFrames(20);
    Lift();
    StepFrames(3);
    Press();
    StepFrames(20);
    EXPECT_EQ(CountShots(), 0);
    run->alive = true;  // the flag alone held it back
    StepFrames(1);
    EXPECT_EQ(CountShots(), Volley());
}

TEST_P(GunGateTest, ASceneWithoutRunStateCountsAsAlive) {
    SpawnShip();
    SpawnTestGun(0.5f);
    Press();
    StepFrames(2);
    EXPECT_EQ(CountShots(), Volley());
}

TEST_P(GunGateTest, AtMostOneVolleyPerPhysicsTickWhenTheReloadIsShorterThanTheStep) {
    SpawnShip();
    SpawnTestGun(0.0001f);
    Press();
    StepFrames(1);
    StepFrames(10);
    EXPECT_EQ(CountShots(), 10 * Volley());
    // Without frame ticks the countdown stands still: one volley, then nothing.
    StepPhysics(4);
    EXPECT_EQ(CountShots(), Volley());
    StepFrames(1, 0.1);  // five physics ticks, all still reloading, then one frame tick
    EXPECT_EQ(CountShots(), 0);
    StepFrames(1, 0.1);
    EXPECT_EQ(CountShots(), Volley());
}

TEST_P(GunGateTest, AMissingBarrelKeepsTheListEmptyUntilItAppears) {
    hd::GameObject* ship = SpawnShip(GetParam().lacking);
    hd::GameObject* gun = SpawnTestGun(0.5f);
    Press();
    StepFrames(5);
    EXPECT_EQ(CountShots(), 0);
    EXPECT_EQ(State(gun).barrels, 0u);
    world->CreateObject(GetParam().lacking, ship);
    StepFrames(1);
    EXPECT_EQ(State(gun).barrels, GetParam().barrels);
    StepFrames(1);
    EXPECT_EQ(CountShots(), Volley());
}

TEST_P(GunGateTest, AShipDestroyedUnderTheGunStopsItWithoutACrash) {
    hd::GameObject* ship = SpawnShip();
    SpawnTestGun(0.0001f);
    Press();
    StepFrames(2);
    EXPECT_EQ(CountShots(), Volley());
    world->Destroy(ship);
    StepFrames(5);
    EXPECT_EQ(CountShots(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    EveryGun, GunGateTest,
    ::testing::Values(GunCase{"Machine", kMachineGun, 1, 3, "Barrel2", &StateOf<game::MachineGun>},
                      GunCase{"Blaster", kBlasterGun, 2, 3, "Barrel1", &StateOf<game::BlasterGun>},
                      // 14 pellets and two casings at level 0
                      GunCase{"Shot", kShotGun, 16, 1, "Barrel0", &StateOf<game::ShotGun>},
                      GunCase{"Plasma", kPlasmaGun, 3, 3, "Barrel2", &StateOf<game::PlasmaGun>},
                      GunCase{"Rocket", kRocketGun, 1, 3, "Barrel1", &StateOf<game::RocketGun>},
                      GunCase{"Wave", kWaveGun, 2, 3, "Barrel0", &StateOf<game::WaveGun>},
                      GunCase{"Bubble", kBubbleGun, 1, 3, "Barrel2", &StateOf<game::BubbleGun>},
                      GunCase{"Fire", kFireGun, 1, 3, "Barrel1", &StateOf<game::FireGun>},
                      GunCase{"Tachion", kTachionGun, 1, 3, "Barrel0", &StateOf<game::TachionGun>},
                      GunCase{"Clarity", kClarityGun, 3, 3, "Barrel1", &StateOf<game::ClarityGun>},
                      GunCase{"Infinity3", kInfinity3, 2, 3, "Barrel2", &StateOf<game::Infinity_3>}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
