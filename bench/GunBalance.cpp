// Damage per second of every gun at every gun level, measured headless with the shipped templates:
// the gun fires with the screen held for a fixed time at targets that cannot die, and the table
// counts the hit points they lost (direct hits, bursts and status ticks alike).
//
//   ./build/release/GunBalance [seconds]      (markdown on stdout; docs/guns.md holds its output)
//
// Two target sets: one heavy enemy straight ahead (what a focused gun is for) and a row of five
// across the screen (what a spreading gun is for). The ship upgrade is left at its lowest and
// "DamageUpgrade" is 1, so a shot deals its template damage.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "RegisterComponents.h"
#include "combat/HPEnemy.h"
#include "enemies/AIMoveStepsDown.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/input/InputFrame.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "state/GameProcesses.h"

namespace {

constexpr float kToughness = 1e6f;  // hit points of a target; float steps stay far below a point

struct Gun {
    const char* name;
    const char* tpl;
};
constexpr Gun kGuns[] = {
    {"Blaster (0)", "guns/BlasterGun"}, {"Machine (1)", "guns/MachineGun"}, {"Plasma (2)", "guns/PlasmaGun"},
    {"Rocket (3)", "guns/RocketGun"},   {"Wave (4)", "guns/WaveGun"},       {"Bubble (5)", "guns/BubbleGun"},
    {"Fire (6)", "guns/FireGun"},       {"Tachion (7)", "guns/TachionGun"}, {"Shot (8)", "guns/ShotGun"},
};
constexpr Gun kFixed[] = {{"ClarityGun", "guns/ClarityGun"}, {"Infinity_3", "guns/Infinity_3"}};

// Every level is measured with the same seeds, so the random guns (machine gun, shot gun) draw the
// same sequences at every level and a level's gain is not lost in the noise of the draws.
constexpr uint64_t kSeeds[] = {11, 12, 13};

// Hit points the targets lost while `gun` fired at `level` for `seconds`.
float MeasureOnce(const char* gun, int level, bool row, double seconds, uint64_t seed) {
    game::RegisterComponents();
    game::ResetStatics();
    hd::SettingsStore store;
    store.SetInt("Meeting", 1);
    store.SetInt("WeaponUpgrade", level);
    store.SetInt("DamageUpgrade", 1);
    store.SetFloat("FirerateMultiplier", 1.0f);
    hd::WorldOptions o;
    o.contentDir = std::string(HD_SOURCE_DIR) + "/data";
    o.seed = seed;
    o.store = &store;
    auto world = std::make_unique<hd::World>(o);
    auto& t = world->Templates();
    hd::GameObject* run = world->Spawn(
        t.AddFromText("bench/Run", R"({"components": [{"class": "GameProcesses", "needPMethods": false}]})"),
        {});
    game::GameProcesses::instance = run->GetComponent<game::GameProcesses>();
    // The ship's barrels where the ships carry them.
    world->Spawn(t.AddFromText("bench/Ship", R"({"name": "Ship", "tag": "Player", "children": [
        {"name": "Barrel0", "position": [0, 0.65]}, {"name": "Barrel1", "position": [-0.39, 0.39]},
        {"name": "Barrel2", "position": [0.39, 0.39]}]})"),
                 {0, -5, 0});
    hd::GameObject* heavy =
        t.AddFromText("bench/Heavy", R"({"extends": "enemies/EnemyBase", "collider": {"circle": 0.9},
        "components": [{"class": "HPEnemy", "hitPoints": 1e6, "priceForManager": 0, "moneyReward": 0}]})");
    hd::GameObject* small =
        t.AddFromText("bench/Small", R"({"extends": "enemies/EnemyBase", "collider": {"circle": 0.5},
        "components": [{"class": "HPEnemy", "hitPoints": 1e6, "priceForManager": 0, "moneyReward": 0}]})");
    std::vector<hd::Ref<game::HPEnemy>> targets;
    auto place = [&](hd::GameObject* tpl, hd::Vec3 at) {
        hd::GameObject* e = world->Spawn(tpl, at);
        // Standing targets: the mover would take them down and out of reach.
        if (auto* mover = e->GetComponent<game::AIMoveStepsDown>()) mover->SetEnabled(false);
        targets.emplace_back(e->GetComponent<game::HPEnemy>());
    };
    if (row)
        for (float x : {-4.0f, -2.0f, 0.0f, 2.0f, 4.0f}) place(small, {x, 1, 0});
    else
        place(heavy, {0, 1, 0});
    world->Spawn(gun, {0, -8, 0});

    hd::InputFrame held;
    held.held = true;
    held.touchCount = 1;
    held.position = {270, 800};
    const long long frames = static_cast<long long>(seconds * 60);
    for (long long i = 0; i < frames; ++i) world->Step(held, 1.0 / 60);
    float lost = 0;
    for (auto& e : targets)
        if (e) lost += kToughness - e->hitPoints;
    world.reset();
    game::ResetStatics();
    return lost;
}

float Measure(const char* gun, int level, bool row, double seconds) {
    float sum = 0;
    for (uint64_t seed : kSeeds) sum += MeasureOnce(gun, level, row, seconds, seed);
    return sum / static_cast<float>(std::size(kSeeds));
}

void Table(const char* title, bool row, double seconds) {
    std::printf("### %s\n\n| Gun | L0 | L1 | L2 | L3 | L4 | L5 | L6 | L7 | L8 | L9 | monotone |\n", title);
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const Gun& g : kGuns) {
        std::printf("| %s |", g.name);
        float below = -1;
        bool rising = true;
        for (int level = 0; level <= 9; ++level) {
            const float dps = Measure(g.tpl, level, row, seconds) / static_cast<float>(seconds);
            rising = rising && dps > below;
            below = dps;
            std::printf(" %.0f |", dps);
        }
        std::printf(" %s |\n", rising ? "yes" : "**no**");
    }
    for (const Gun& g : kFixed)
        std::printf("| %s (any level) | %.0f | | | | | | | | | | |\n", g.name,
                    Measure(g.tpl, 0, row, seconds) / static_cast<float>(seconds));
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
    if (!(seconds > 0)) {
        std::fprintf(stderr, "usage: GunBalance [seconds > 0]\n");
        return 2;
    }
    std::printf(
        "Damage per second, %.0f s of held fire (mean of %zu seeds), \"DamageUpgrade\" 1, ship multiplier "
        "1.\n\n",
        seconds, std::size(kSeeds));
    Table("One heavy enemy 6 units ahead (radius 0.9)", false, seconds);
    Table("A row of five enemies 6 units ahead, 2 units apart (radius 0.5)", true, seconds);
    return 0;
}
