/*
 * Drives StationMoving through physics steps and checks its endless scroll. The first station to
 * start spawns two copies higher up, and a static count keeps the copies and later stations from
 * spawning more. Each station then moves down until it passes the lower border and jumps back to
 * the top at a new x. Boss levels raise that top, menu stations ignore the raise, and destroying
 * the stations resets the count.
 */
#include <string>
#include <vector>

#include "TestWorld.h"
#include "construction/StationMoving.h"
#include "level/SceneManager.h"

using game::StationMoving;

namespace {

class StationMovingTest : public TestWorld {
protected:
    // The extra fields are appended inside the component's JSON, so they must start with a comma.
    hd::GameObject* Station(const std::string& fields) {
        return SpawnJson(R"({"name": "Station", "children": [{"name": "Arm", "position": [1, 0]}],
            "components": [{"class": "StationMoving", "offsetX": 2, "borderYDown": -10, "spawnYUp": 11)" +
                         fields + "}]}");
    }
    // Leaves out objects already marked for destruction. The world's order is kept, which the
    // tests rely on: the original comes first and its copies follow.
    std::vector<hd::GameObject*> Stations() const {
        std::vector<hd::GameObject*> out;
        for (auto& o : world->Objects())
            if (!o->IsMarked() && o->GetComponent<StationMoving>()) out.push_back(o.get());
        return out;
    }
    // Has to run before the station's first step, when the raised height is worked out.
    void BossLevel() {
        hd::GameObject* d = world->CreateObject("EnemyManager");
        auto* sm = static_cast<game::SceneManager*>(
            world->AddComponent(*d, hd::GameObject::ClassOf<game::SceneManager>()));
        sm->SetEnabled(false);  // only its level type is needed here
        sm->typeLevel = 5;
    }
    static StationMoving& Mover(hd::GameObject* o) { return *o->GetComponent<StationMoving>(); }
};

TEST_F(StationMovingTest, FirstStationSpawnsTwoCopiesAboveTheScreen) {
    hd::GameObject* first = Station("");
    StepPhysics(1);
    std::vector<hd::GameObject*> all = Stations();
    ASSERT_EQ(all.size(), 3u);
    // The count is 1 with three stations present, so copies do not add to it.
    EXPECT_EQ(StationMoving::countStations, 1);
    // The copies start at one and two times spawnYUp, 11 and 22.
    const float heights[] = {11, 22};
    for (int i = 0; i < 2; ++i) {
        hd::GameObject* copy = all[static_cast<size_t>(i) + 1];
        SCOPED_TRACE(copy->Name());
        EXPECT_EQ(copy->Name(), "Station(Clone)(Clone)");
        EXPECT_NEAR(copy->transform.Position().y, heights[i], 0.01);  // it has scrolled for one tick at most
        EXPECT_LE(std::abs(copy->transform.Position().x), 2.0f);
        EXPECT_FLOAT_EQ(Mover(copy).offsetX, 2);
        EXPECT_NE(copy->FindChild("Arm"), nullptr) << "a copy carries everything attached";
    }
    // The copies' own start steps and any later station spawn nothing more.
    Station("");
    StepPhysics(3);
    // Three from the first spawn plus the one added here; six would mean the second station had
    // spawned its own copies.
    EXPECT_EQ(Stations().size(), 4u);
    EXPECT_NE(first, nullptr);
}

TEST_F(StationMovingTest, ScrollsDownAndWrapsToTheTop) {
    struct Case {
        bool boss, mainMenu, rotate;
        // A wrap lands at 1.7 times the station's height. A boss level scales that height by 12 /
        // 11, so the original goes from 11 to 12. A copy inherits the 12 and scales it again on
        // its own start, giving 144 / 11, about 13.09, and a wrap at about 22.25 against the
        // original's 20.4.
        float wrapOriginal, wrapCopy;
    } cases[] = {
        {false, false, true, 1.7f * 11, 1.7f * 11},
        {true, false, true, 1.7f * 12, 1.7f * 144 / 11},
        {true, true, false, 1.7f * 11, 1.7f * 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.boss ? "boss level" : "ordinary level") +
                     (c.mainMenu ? ", menu station" : ""));
        // A new world for each case, since copies appear only when the static count starts from
        // zero.
        MakeWorld("");
        if (c.boss) BossLevel();
        hd::GameObject* station =
            Station(std::string(", \"speed\": 3") + (c.mainMenu ? ", \"mainMenu\": true" : "") +
                    (c.rotate ? "" : ", \"rotate\": false"));
        StepPhysics(1);
        std::vector<hd::GameObject*> all = Stations();
        ASSERT_EQ(all.size(), 3u);
        // Copies come at one and two times the (boss-raised) height.
        const float up = c.boss && !c.mainMenu ? 12 : 11;
        // One tick at speed 3 moves 3 / 60 = 0.05, which the tolerance of 0.06 covers.
        EXPECT_NEAR(all[1]->transform.Position().y, up, 0.06);
        EXPECT_NEAR(all[2]->transform.Position().y, 2 * up, 0.06);
        if (!c.rotate) {
            EXPECT_FLOAT_EQ(all[1]->transform.Rotation(), 0);
        }

        // 20 ticks at 3 units a second scroll one unit.
        const float y0 = station->transform.Position().y;
        StepPhysics(20);
        EXPECT_NEAR(station->transform.Position().y, y0 - 1, 1e-3);

        for (int i : {0, 1}) {
            hd::GameObject* s = all[static_cast<size_t>(i)];
            const float turned = s->transform.Rotation();
            // One more tick of 0.05 takes the station from -9.99 to -10.04, past the border at
            // -10.
            s->transform.SetPosition({0, -9.99f, 0});
            StepPhysics(1);
            EXPECT_FLOAT_EQ(s->transform.Position().y, i == 0 ? c.wrapOriginal : c.wrapCopy);
            EXPECT_LE(std::abs(s->transform.Position().x), 2.0f);
            if (!c.rotate) {
                EXPECT_FLOAT_EQ(s->transform.Rotation(), turned);
            }
        }
    }
}

TEST_F(StationMovingTest, DestroyingAStationLetsTheNextSceneSpawnCopiesAgain) {
    Station("");
    StepPhysics(1);
    ASSERT_EQ(StationMoving::countStations, 1);
    // Stations() returns a separate list, so destroying does not disturb the loop. The step after
    // it lets the removals take effect and the count fall to 0.
    for (hd::GameObject* s : Stations()) world->Destroy(s);
    StepPhysics(1);
    EXPECT_EQ(StationMoving::countStations, 0);
    Station("");
    StepPhysics(1);
    EXPECT_EQ(Stations().size(), 3u);
}

}  // namespace
