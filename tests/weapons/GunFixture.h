/*
 * Gives gun tests a small scene and a record of what the guns spawn. Shot templates made by
 * AddShot carry a ShotProbe, which on creation adds its owner to the running fixture's list
 * through a static pointer; TakeShots and CountShots read that list and empty it. A test adds the
 * shot templates, spawns the ship and a gun from one of the texts below, presses the pointer,
 * steps the world and then takes the shots. The gun texts are unfinished JSON that SpawnGun
 * completes.
 */
#pragma once
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/reflect/Reflect.h"
#include "state/GameProcesses.h"

// Remembers every shot of the guns under test, in spawn order.
class ShotProbe : public hd::Component {
public:
    // Static because probes are created from JSON and cannot be handed the fixture's list. While
    // it is null, new probes record nothing.
    static inline std::vector<hd::Ref<hd::GameObject>>* spawned = nullptr;
    void OnCreate() override {
        if (spawned) spawned->emplace_back(&Owner());
    }
    static void Describe(hd::ClassBuilder<ShotProbe>&) {}
};

// Gun templates naming the shots of GunFixture::AddAllShots(), open for the firerate and more fields.
inline constexpr const char* kMachineGun = R"({"name": "MachineGun", "components": [{"class": "MachineGun",
    "bullet_1": "@shot/Basic", "fastBullet": "@shot/Fast", "hardBullet": "@shot/Hard",
    "freezeBullet": "@shot/Freeze", "annihilationBullet": "@shot/Annih", "spreadAngle": 40)";
inline constexpr const char* kBlasterGun = R"({"name": "BlasterGun", "components": [{"class": "BlasterGun",
    "bullet_1": "@shot/Bolt1", "bullet_2": "@shot/Bolt2", "bullet_3": "@shot/Bolt3")";
// The pellets and the spark get an AccelerateBullet in AddAllShots; the explosion and casing
// templates carry the probe alone.
inline constexpr const char* kShotGun = R"({"name": "ShotGun", "components": [{"class": "ShotGun",
    "pellet1": "@shot/Pellet1", "pellet2": "@shot/Pellet2", "spark": "@shot/Spark",
    "explosion": "@shot/Blast", "pelletGilse": "@shot/Casing")";
inline constexpr const char* kPlasmaGun = R"({"name": "PlasmaGun", "components": [{"class": "PlasmaGun",
    "bullet_1": "@shot/PBasic", "fireBullet": "@shot/PFire", "multiBullet": "@shot/PMulti",
    "superBullet": "@shot/PSuper")";
inline constexpr const char* kWaveGun = R"({"name": "WaveGun", "components": [{"class": "WaveGun",
    "bullet_1": "@shot/Wave", "fastWave": "@shot/WFast", "slowWave": "@shot/WSlow", "superWaveC": "@shot/WSupC",
    "superWaveF": "@shot/WSupF", "superWaveS": "@shot/WSupS", "waveWave": "@shot/WWave")";
inline constexpr const char* kBubbleGun = R"({"name": "BubbleGun", "components": [{"class": "BubbleGun",
    "bullet_1": "@shot/Bub", "slowBubbleGO": "@shot/BSlow", "hardBubbleGO": "@shot/BHard",
    "superBubbleGO": "@shot/BSuper")";
inline constexpr const char* kTachionGun = R"({"name": "TachionGun", "components": [{"class": "TachionGun",
    "bullet_1": "@shot/Tach", "tachionSlow": "@shot/TSlow", "tachionDown": "@shot/TDown",
    "tachionSuper": "@shot/TSuper", "offsetDistance": 0.5, "spreadValue": 0.2)";
inline constexpr const char* kFireGun = R"({"name": "FireGun", "components": [{"class": "FireGun",
    "bullet_1": "@shot/Flame", "fastFire2": "@shot/FF2", "fastFire3": "@shot/FF3", "fastFire4": "@shot/FF4",
    "coldFire": "@shot/FCold", "secondFire_1": "@shot/FS1", "secondFire_2": "@shot/FS2",
    "secondFire_3": "@shot/FS3")";
inline constexpr const char* kRocketGun = R"({"name": "RocketGun", "components": [{"class": "RocketGun",
    "rocket1": "@shot/R1", "rocket2": "@shot/R2", "rocket3": "@shot/R3", "rocket4": "@shot/R4",
    "rocket5": "@shot/R5", "rocket6": "@shot/R6", "rocket7": "@shot/R7", "rocket8": "@shot/R8")";
inline constexpr const char* kClarityGun = R"({"name": "ClarityGun", "components": [{"class": "ClarityGun",
    "bullet_1": "@shot/Clear")";
inline constexpr const char* kInfinity3 = R"({"name": "Infinity_3", "components": [{"class": "Infinity_3",
    "bullet_1": "@shot/Inf")";

// A bare scene for one gun: a ship with its three barrels, an optional run state, the pointer
// scripted, and probe-carrying shot templates under "shot/<Name>".
class GunFixture : public TestWorld {
protected:
    // World positions of the barrels of SpawnShip().
    static constexpr hd::Vec3 kB0{1, -2, 0}, kB1{0.5f, -2.5f, 0}, kB2{1.5f, -2.5f, 0};

    // The class is registered before any template can name it. The list is hooked up last, so
    // nothing the base set-up creates is recorded.
    void SetUp() override {
        hd::ClassRegistry::Get().Add<ShotProbe>("ShotProbe");
        TestWorld::SetUp();
        ShotProbe::spawned = &shots_;
    }
    // The pointer outlives the world's teardown, so a probe created during it still finds a valid
    // list. It must be cleared before this fixture and its list are gone, or the next test could
    // write through a dangling pointer.
    void TearDown() override {
        TestWorld::TearDown();
        ShotProbe::spawned = nullptr;
    }

    // A shot template; `extra` adds components after the probe (JSON, leading comma included).
    void AddShot(const std::string& name, const std::string& extra = "") {
        // AddShot("Basic") makes the template "shot/Basic", and a gun's copy of it is then named
        // "Basic(Clone)".
        AddTemplate("shot/" + name,
                    R"({"name": ")" + name + R"(", "components": [{"class": "ShotProbe"})" + extra + "]}");
    }

    // The ship at (1, -3); `without` names a barrel it lacks.
    hd::GameObject* SpawnShip(const std::string& without = "") {
        std::string children;
        // Positions relative to the ship at (1, -3): Barrel1 at (-0.5, 0.5) lands on (0.5, -2.5),
        // which is kB1. Change these and the constants together.
        const char* barrels[][2] = {
            {"Barrel0", "[0, 1]"}, {"Barrel1", "[-0.5, 0.5]"}, {"Barrel2", "[0.5, 0.5]"}};
        for (auto& b : barrels) {
            if (b[0] == without) continue;
            // Looks at the text so far rather than the loop position, so leaving out Barrel0 does
            // not produce a leading comma.
            if (!children.empty()) children += ", ";
            children += std::string(R"({"name": ")") + b[0] + R"(", "position": )" + b[1] + "}";
        }
        return SpawnJson(R"({"name": "Ship", "children": [)" + children + "]}", {1, -3, 0});
    }

    // Optional: guns in a scene without a run state fire as if alive. The returned object lets a
    // test switch `alive` later.
    game::GameProcesses* SpawnRunState(bool alive) {
        auto* gp = SpawnJson(R"({"name": "RunState", "components": [{"class": "GameProcesses",
                                 "needPMethods": false}]})")
                       ->GetComponent<game::GameProcesses>();
        game::GameProcesses::instance = gp;
        gp->alive = alive;
        return gp;
    }

    // The shot templates the gun templates of these tests name.
    void AddAllShots() {
        for (const char* n :
             {"Basic",  "Fast",  "Hard",   "Freeze", "Annih",  "Bolt1", "Bolt2", "Bolt3", "Blast",  "Casing",
              "PBasic", "PFire", "PMulti", "PSuper", "Wave",   "WFast", "WSlow", "WSupC", "WSupF",  "WSupS",
              "WWave",  "Bub",   "BSlow",  "BHard",  "BSuper", "Tach",  "TSlow", "TDown", "TSuper", "Flame",
              "FF2",    "FF3",   "FF4",    "FCold",  "FS1",    "FS2",   "FS3",   "R1",    "R2",     "R3",
              "R4",     "R5",    "R6",     "R7",     "R8",     "Clear", "Inf"})
            AddShot(n);
        // These three names are missing from the list above, so each is added once, with its
        // mover.
        const std::string mover = R"(, {"class": "AccelerateBullet", "startSpeed": 10, "immortality": true,
                                       "typeOfExplosive": 0})";
        for (const char* n : {"Pellet1", "Pellet2", "Spark"}) AddShot(n, mover);
    }
    // One of the gun texts, closed with its firerate and any further fields.
    hd::GameObject* SpawnGun(const char* gun, float firerate, const std::string& fields = "") {
        // The closing "}]}" ends the component, the component list and the object that the gun
        // text left open. std::to_string writes six decimals, so 0.0001f becomes "0.000100", while
        // a rate under half a millionth would become zero.
        return SpawnJson(std::string(gun) + R"(, "firerate": )" + std::to_string(firerate) + fields + "}]}");
    }

    void SetLevel(int level) { store->SetInt("WeaponUpgrade", level); }
    void Press() { input.Press({270, 800}); }
    void Lift() { input.Release(); }

    // The shots spawned since the last call, in spawn order (destroyed ones left out).
    std::vector<hd::GameObject*> TakeShots() {
        // A shot destroyed since it was recorded has an empty reference and is skipped. The result
        // holds plain pointers, so use them before stepping the world further.
        std::vector<hd::GameObject*> out;
        for (auto& s : shots_)
            if (s) out.push_back(s.Get());
        shots_.clear();
        return out;
    }
    // Counting also empties the list, so a test that needs the shots themselves must call
    // TakeShots instead.
    int CountShots() { return static_cast<int>(TakeShots().size()); }

    static std::vector<std::string> Names(const std::vector<hd::GameObject*>& objs) {
        std::vector<std::string> out;
        for (auto* o : objs) out.push_back(o->Name());
        return out;
    }

private:
    std::vector<hd::Ref<hd::GameObject>> shots_;
};
