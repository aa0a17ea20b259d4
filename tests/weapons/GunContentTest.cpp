// The shipped gun templates: every gun level out-damages the one below it.
#include <set>

#include "TestWorld.h"
#include "combat/BulletInfo.h"
#include "engine/store/SettingsStore.h"
#include "state/GameProcesses.h"
#include "weapons/MachineGun.h"

namespace {

class GunContentTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        UseContent();
        // Barrels where the ships carry them.
        keep_.insert(SpawnJson(R"({"name": "Ship", "position": [0, -3], "children": [
            {"name": "Barrel0", "position": [0, 0.65]}, {"name": "Barrel1", "position": [-0.39, 0.39]},
            {"name": "Barrel2", "position": [0.39, 0.39]}]})"));
        hd::GameObject* run =
            SpawnJson(R"({"components": [{"class": "GameProcesses", "needPMethods": false}]})");
        game::GameProcesses::instance = run->GetComponent<game::GameProcesses>();
        keep_.insert(run);
        input.Press({270, 800});
    }

    struct Fire {
        float damage = 0;  // carried by all shots
        int shots = 0;
        float seconds = 0;
    };
    // Held fire of a fresh gun, left in place. Whatever it spawns is counted and removed in the frame it
    // appears, so nothing hits anything and nothing piles up.
    Fire HoldFire(const std::string& gunTemplate, int level, float multiplier, hd::GameObject** gunOut) {
        store->SetInt("WeaponUpgrade", level);
        store->SetFloat("FirerateMultiplier", multiplier);
        hd::GameObject* gun = world->Spawn(gunTemplate, {});
        keep_.insert(gun);
        Fire fire;
        const int frames = 600;
        StepFrames(1);  // finds the barrels
        for (int i = 0; i < frames; ++i) {
            StepFrames(1);
            for (auto& o : world->Objects()) {
                if (o->transform.Parent() || o->IsMarked() || keep_.count(o.get())) continue;
                if (auto* info = o->GetComponent<game::BulletInfo>()) {
                    fire.damage += info->damage;
                    ++fire.shots;
                }
                world->Destroy(o.get());
            }
        }
        fire.seconds = frames / 60.0f;
        *gunOut = gun;
        return fire;
    }
    void RemoveGun(hd::GameObject* gun) {
        keep_.erase(gun);
        world->Destroy(gun);
        StepFrames(1);
    }

    float DamagePerSecond(const std::string& gunTemplate, int level, float multiplier) {
        if (gunTemplate != "guns/MachineGun") {
            hd::GameObject* gun = nullptr;
            Fire f = HoldFire(gunTemplate, level, multiplier, &gun);
            RemoveGun(gun);
            return f.damage / f.seconds;
        }
        // The machine gun's shot mix is random: its measured rate times the mean damage of a
        // shot over the hundred equally likely draws.
        hd::GameObject* obj = nullptr;
        Fire f = HoldFire(gunTemplate, level, multiplier, &obj);
        auto* gun = obj->GetComponent<game::MachineGun>();
        auto damageOf = [](const hd::Ref<hd::GameObject>& tpl) {
            return tpl->GetComponent<game::BulletInfo>()->damage;
        };
        const int s = gun->chanceSpeedBullet, h = gun->chanceHardBullet, z = gun->chanceFreezeBullet;
        float mean = 0;
        for (int select = 0; select < 100; ++select) {
            if (s != 0 && select <= s)
                mean += damageOf(gun->fastBullet);
            else if (h != 0 && select <= s + h)
                mean += damageOf(gun->hardBullet);
            else if (z != 0 && select <= s + h + z)
                mean += damageOf(gun->freezeBullet);
            else
                mean += damageOf(level > 8 ? gun->annihilationBullet : gun->bullet_1);
        }
        RemoveGun(obj);
        return f.shots / f.seconds * mean / 100;
    }

private:
    std::set<hd::GameObject*> keep_;
};

TEST_F(GunContentTest, EveryLevelOutDamagesTheOneBelow) {
    for (const char* gun :
         {"guns/BlasterGun", "guns/MachineGun", "guns/ShotGun", "guns/PlasmaGun", "guns/RocketGun",
          "guns/WaveGun", "guns/BubbleGun", "guns/FireGun", "guns/TachionGun"}) {
        // The ship upgrade shortens every reload: at the lowest one each level must climb, at
        // the others no level may fall back.
        for (float multiplier : {1.0f, 0.93f, 0.87f}) {
            float below = 0;
            for (int level = 0; level <= 9; ++level) {
                float dps = DamagePerSecond(gun, level, multiplier);
                if (multiplier == 1.0f)
                    EXPECT_GT(dps, below) << gun << " level " << level;
                else  // equal volleys may sum their shots in another order: allow float rounding
                    EXPECT_GE(dps, below * (1 - 1e-5f)) << gun << " x" << multiplier << " level " << level;
                below = dps;
            }
        }
    }
}

}  // namespace
