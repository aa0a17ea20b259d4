/*
 * Plays the first encounter, a script of tips and enemies laid over level 1, and checks what it
 * shows, when it moves on and what it stores. MeetingTest runs it in the game's own scenes, while
 * MeetingStepsTest builds a small canvas, encounter and run state from inline JSON to try single
 * steps. In both, a step does its work when its object is destroyed, so ending one tip brings the
 * next. Results are read from the store: Meeting is 1 once the encounter counts as played, and
 * LevelIndex becomes 2 once level 1 is won.
 */
#include <set>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "abilities/UseActivation.h"
#include "combat/HPShip.h"
#include "core/Records.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "level/MeetingManager.h"
#include "level/SceneManager.h"
#include "level/SendMessageMeeting.h"
#include "state/BtnMethods.h"
#include "state/GameProcesses.h"

using game::GameProcesses;
using game::MeetingManager;
using game::SceneManager;
using hd::GameObject;

namespace {

// Notes, as it is created, whether the ability button is showing.
struct ButtonProbe : hd::Component {
    // Stays at -1 until a probe is created, which tells "no probe yet" from 0, button hidden.
    static inline int seenButton = -1;
    // Find passes over inactive objects, so a hidden button counts as not found.
    void OnCreate() override { seenButton = Find("Activate") ? 1 : 0; }
    static void Describe(hd::ClassBuilder<ButtonProbe>&) {}
};

// The first encounter in the game's own scenes and content.
class MeetingTest : public TestWorld {
protected:
    // A fresh installation starts in the menu, which hands over to the level scene; one frame
    // there runs the level's start steps.
    void FirstStart(uint64_t seed = 1234) {
        UseContent(seed);
        world->LoadSceneNow(0);
        StepFrames(1);
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_EQ(world->ActiveSceneIndex(), 1);
        ASSERT_TRUE(MeetingManager::instance);
        StepFrames(1);
    }
    game::BtnMethods& Commands() const { return *world->Find("GameRun")->GetComponent<game::BtnMethods>(); }
    // Spawned objects carry the "(Clone)" suffix, so index 3 looks for "Tip3(Clone)". The result
    // is null when that tip is not on the panel, which the tests use to see that it has gone.
    GameObject* Tip(int index) const {
        return world->FindPath("Canvas/Panel/DamageTake/Tip" + std::to_string(index) + "(Clone)");
    }
    static hd::Vec2 Placed(GameObject* tip) {
        return tip->GetComponent<hd::RectTransform>()->anchoredPosition;
    }
    // Goes through the ship's own damage handling and steps a frame, so that the run state has
    // recorded the death before the caller goes on.
    void KillShip() {
        GameObject* ship = world->FindWithTag("Player");
        ASSERT_NE(ship, nullptr);
        ship->GetComponent<game::HPShip>()->TakeDamage(100000);
        StepFrames(1);
        ASSERT_FALSE(GameProcesses::instance->alive);
    }
};

TEST_F(MeetingTest, FirstStartGoesStraightToTheEncounterAndItsFirstTip) {
    UseContent();
    world->LoadSceneNow(0);
    EXPECT_EQ(world->ActiveSceneIndex(), 0);
    StepFrames(1);
    ASSERT_EQ(world->ActiveSceneIndex(), 1) << "the menu hands over after its first frame";
    StepFrames(1);

    GameObject* tip = Tip(0);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(Placed(tip), hd::Vec2(0, -400));
    EXPECT_EQ(tip->transform.LocalScale(), hd::Vec3(1, 1, 0));
    // Reached through the manager's reference, because a search by name would not find the hidden
    // button.
    ASSERT_TRUE(MeetingManager::instance->activeBtn);
    EXPECT_FALSE(MeetingManager::instance->activeBtn->ActiveSelf()) << "hidden until the script shows it";
}

// While the tips run the director holds back its queue, but the side objects keep coming.
TEST_F(MeetingTest, DirectorReleasesNoQueuedEnemyWhileSideObjectsCome) {
    FirstStart();
    SceneManager* director = SceneManager::instance.Get();
    ASSERT_NE(director, nullptr);
    const size_t queued = director->enemies.size();
    // With an empty queue the comparison after the loop would prove nothing.
    ASSERT_GT(queued, 0u);
    std::set<std::string> sideNames;
    for (const auto& t : director->others) sideNames.insert(t->Name() + "(Clone)");

    bool sideObjectSeen = false;
    // With no input every teaching tip waits out its 25 s: the scout comes in after 100 s.
    for (int frame = 0; frame < 60 * 90; ++frame) {
        // The loop covers 5400 frames, 90 s at 60 frames a second. That is 10 s short of the
        // scout, so an enemy seen here could only have come from the queue.
        StepFrames(1);
        // Gathered over the frames, since a side object may have come and gone before the loop
        // ends.
        for (const auto& o : world->Objects()) sideObjectSeen |= sideNames.count(o->Name()) > 0;
        ASSERT_EQ(world->FindWithTag("Enemy"), nullptr) << "frame " << frame;
    }
    EXPECT_EQ(director->enemies.size(), queued);
    EXPECT_TRUE(sideObjectSeen);
    // Meanwhile the tips have followed one another on their limits, and a type-2 step showed the button.
    ASSERT_NE(Tip(3), nullptr);
    // By 90 s three limits of 25 s have run out, so tips 0 to 2 are gone and tip 3 is showing.
    EXPECT_EQ(Tip(0), nullptr);
    EXPECT_NE(world->Find("Activate"), nullptr);
}

TEST_F(MeetingTest, SecondStartStaysInTheMenuAndTheLevelDropsTheEncounter) {
    UseContent();
    store->SetInt("Meeting", 1);
    world->LoadSceneNow(0);
    // One frame would be enough for the menu to hand over; the other two show that it really
    // stays.
    StepFrames(3);
    EXPECT_EQ(world->ActiveSceneIndex(), 0);
    EXPECT_EQ(world->Find("StartMeeting"), nullptr);

    world->LoadSceneNow(1);
    // The line has to be logged by the time the load returns; that the encounter's objects are
    // gone is checked one frame later.
    EXPECT_EQ(world->Log().Count("des"), 1);
    StepFrames(1);
    EXPECT_FALSE(MeetingManager::instance);
    EXPECT_EQ(world->Find("Meeting"), nullptr);
    EXPECT_TRUE(world->FindPath("Canvas/Panel/DamageTake")->transform.Children().empty()) << "no tip";
    EXPECT_NE(world->Find("Activate"), nullptr) << "the ability button is left alone";
    EXPECT_FALSE(SceneManager::instance->meeting);
    EXPECT_EQ(store->GetInt("Meeting"), 1);
}

// A first encounter lost is played again: with the last step of the script alive, neither the
// ship's death nor the way back to the menu (which removes that step) finishes it.
TEST_F(MeetingTest, ShipDestroyedThenBackToMenuKeepsTheEncounterUnplayed) {
    FirstStart();
    // Puts the script's last step in place directly, without playing through the ones before it.
    MeetingManager::instance->AddTip(6, 700);
    ASSERT_NE(Tip(6), nullptr);
    // Type 10 is the step that wins the level. Were tip 6 of another type, the rest of the test
    // would pass without trying the case it is for.
    ASSERT_EQ(Tip(6)->GetComponent<game::SendMessageMeeting>()->type, 10);
    KillShip();
    // The death must switch this off before the scene change removes the step, or its removal
    // would count as winning.
    EXPECT_FALSE(MeetingManager::instance->completable);

    Commands().LoadLevel(0);
    StepFrames(1);
    ASSERT_EQ(world->ActiveSceneIndex(), 0);
    EXPECT_EQ(store->GetInt("Meeting"), 0);
    EXPECT_EQ(store->GetInt("LevelIndex"), 1);
    StepFrames(1);
    ASSERT_EQ(world->ActiveSceneIndex(), 1) << "the menu sends the player into the encounter again";
    StepFrames(1);
    EXPECT_NE(Tip(0), nullptr);
}

TEST_F(MeetingTest, LeavingMidEncounterWithoutDyingMarksItPlayed) {
    FirstStart();
    // Five seconds is well inside the first tip's 25 s limit, so it is the leaving that marks the
    // encounter played, not progress in the script.
    StepFrames(60 * 5);
    Commands().LoadLevel(0);
    StepFrames(3);
    EXPECT_EQ(world->ActiveSceneIndex(), 0) << "the menu stays";
    EXPECT_EQ(store->GetInt("Meeting"), 1);
    EXPECT_EQ(store->GetInt("LevelIndex"), 1);

    // The next level played is level 1 with its ordinary rules: the queue is released.
    world->LoadSceneNow(1);
    StepFrames(1);
    SceneManager* director = SceneManager::instance.Get();
    ASSERT_NE(director, nullptr);
    EXPECT_FALSE(director->meeting);
    EXPECT_EQ(director->codeLevel, 1);
    // Taken after the start frame, so the drop measured 300 frames later comes from the director
    // releasing enemies in play.
    const size_t queued = director->enemies.size();
    StepFrames(60 * 5);
    EXPECT_LT(director->enemies.size(), queued);
    EXPECT_EQ(Tip(0), nullptr);
}

// The script played to its end wins level 1, whether the player shoots the enemies down or lets
// them burn out.
TEST_F(MeetingTest, WholeScriptWinsLevelOne) {
    // Index 0 holds the run with the enemies destroyed, index 1 the run without input; the two are
    // compared after the loop.
    int framesTaken[2] = {0, 0};
    for (bool shootDown : {true, false}) {
        SCOPED_TRACE(shootDown ? "enemies destroyed" : "no input");
        FirstStart(shootDown ? 5 : 6);
        SceneManager* director = SceneManager::instance.Get();
        const size_t queued = director->enemies.size();
        int enemiesSeen = 0;
        int& frames = framesTaken[shootDown ? 0 : 1];
        // The cap of 12000 frames, 200 s, ends a script that stalls, and the checks below then
        // report it.
        while (store->GetInt("LevelIndex") < 2 && frames < 60 * 200) {
            for (GameObject* enemy : world->FindAllWithTag("Enemy")) {
                // Only enemies that carry a script step matter here; others are left alone and not
                // counted.
                if (!enemy->GetComponent<game::SendMessageMeeting>()) continue;
                // Counts an enemy again on each frame it is present, so the total is no number of
                // enemies; only its being above zero is used.
                ++enemiesSeen;
                if (shootDown) world->Destroy(enemy);
            }
            StepFrames(1);
            ++frames;
        }
        EXPECT_EQ(store->GetInt("LevelIndex"), 2);
        EXPECT_EQ(store->GetInt("Meeting"), 1);
        EXPECT_EQ(hd::SplitRecord(store->GetString("KeyLevel"))[5], "9") << "the level-2 key";
        ASSERT_TRUE(GameProcesses::instance);
        EXPECT_TRUE(GameProcesses::instance->completed);
        EXPECT_EQ(world->Time().scale, 0.0f);
        EXPECT_NE(world->FindPath("Canvas/Panels/VictoryPanel"), nullptr);
        // Victory stops time but leaves the level scene loaded, so the director taken at the start
        // can still be read.
        EXPECT_EQ(director->enemies.size(), queued) << "no queued enemy released";
        EXPECT_GT(enemiesSeen, 0);
        EXPECT_NE(world->Find("Activate"), nullptr);
    }
    // The margin is 1200 frames: if the first run took 8000, the second would have to take more
    // than 9200.
    EXPECT_LT(framesTaken[0] + 60 * 20, framesTaken[1]) << "destroying the enemies moves the script on";
}

// The encounter in small, with inline tips and without the rest of the level.
class MeetingStepsTest : public TestWorld {
protected:
    void SetUp() override {
        // The inline tip names this class, so it has to be registered before Build spawns anything
        // from it.
        hd::ClassRegistry::Get().Add<ButtonProbe>("ButtonProbe");
        TestWorld::SetUp();
        // The field is static and keeps its value from one test to the next.
        ButtonProbe::seenButton = -1;
    }
    // Tip 0 takes 'tip0Step' (the SendMessageMeeting fields); tip 1 notes the button; enemy 0 is
    // a plain object.
    void Build(const std::string& tip0Step, bool runState = true) {
        store->SetInt("LevelIndex", 1);
        GameObject* canvas = SpawnJson(R"({"canvas": {}, "children": [{"name": "Panel", "rect": {},
            "children": [{"name": "DamageTake", "rect": {}}]}]})");
        // The manager's tips are looked up under "Canvas/Panel/DamageTake", so the root needs
        // exactly this name.
        canvas->SetName("Canvas");
        // Created before the encounter, which takes hold of the button and hides it.
        world->CreateObject("Activate");
        AddTemplate("mini/Tip0", R"({"name": "Tip0", "rect": {},
            "components": [{"class": "SendMessageMeeting", )" +
                                     tip0Step + "}]}");
        AddTemplate("mini/Tip1", R"({"name": "Tip1", "rect": {}, "components": [{"class": "ButtonProbe"}]})");
        AddTemplate("mini/Enemy0", R"({"name": "Enemy0"})");
        meeting = SpawnJson(R"({"components": [{"class": "MeetingManager",
            "tips": ["@mini/Tip0", "@mini/Tip1"], "enemies": ["@mini/Enemy0"]}]})")
                      ->GetComponent<MeetingManager>();
        if (runState) AddRunState();
        StepFrames(1);
        ASSERT_NE(Placed("Tip0"), nullptr);
    }
    GameProcesses* AddRunState() {
        gp = SpawnJson(R"({"components": [{"class": "GameProcesses", "needPMethods": false}]})")
                 ->GetComponent<GameProcesses>();
        return gp;
    }
    GameObject* Placed(const std::string& tip) const {
        return world->FindPath("Canvas/Panel/DamageTake/" + tip + "(Clone)");
    }
    // Ends the step as its timer or the player would. The frame lets the destruction take effect,
    // so what the step adds can be checked on return.
    void EndTip0() {
        world->Destroy(Placed("Tip0"));
        StepFrames(1);
    }

    // Both pointers are borrowed from the current world. After MakeWorld they are stale until
    // Build, or AddRunState for gp, sets them again.
    MeetingManager* meeting = nullptr;
    GameProcesses* gp = nullptr;
};

TEST_F(MeetingStepsTest, TypeTwoShowsTheAbilityButtonBeforeItsTip) {
    // Type 2 shows the button and then adds a tip: setIndex 1 picks Tip1 and rectY 250 places it
    // at (0, 250).
    Build(R"("type": 2, "setIndex": 1, "rectY": 250)");
    EXPECT_EQ(world->Find("Activate"), nullptr);
    EndTip0();
    EXPECT_EQ(ButtonProbe::seenButton, 1) << "the tip was created with the button already showing";
    GameObject* tip = Placed("Tip1");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->GetComponent<hd::RectTransform>()->anchoredPosition, hd::Vec2(0, 250));
    EXPECT_EQ(tip->transform.LocalScale(), hd::Vec3(1, 1, 0));
}

TEST_F(MeetingStepsTest, EachStepTypeAddsItsObjects) {
    struct Case {
        const char* step;
        // What must exist once the step has ended: Enemy0, Tip1 and a visible button.
        bool enemy, tip1, button;
    };
    // setIndex picks from the enemies for types 0 and 3 and from the tips for types 1 and 2; type
    // 3 takes its tip from secondTipIndex. Type 7 adds nothing, though its index is valid. In the
    // last row index 9 gives no tip, yet the button still shows.
    const Case cases[] = {
        {R"("type": 0, "setIndex": 0)", true, false, false},
        {R"("type": 1, "setIndex": 1)", false, true, false},
        {R"("type": 3, "setIndex": 0, "secondTipIndex": 1)", true, true, false},
        {R"("type": 7, "setIndex": 1)", false, false, false},
        // Indices the lists do not hold add nothing.
        {R"("type": 3, "setIndex": 4, "secondTipIndex": -1)", false, false, false},
        {R"("type": 2, "setIndex": 9)", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // A new world for each case, or the objects one case added would be found by the next.
        MakeWorld("");
        Build(c.step);
        EndTip0();
        GameObject* enemy = world->Find("Enemy0(Clone)");
        EXPECT_EQ(enemy != nullptr, c.enemy);
        if (enemy) {
            EXPECT_EQ(enemy->transform.Position(), hd::Vec3(0, 15, 0));
        }
        EXPECT_EQ(Placed("Tip1") != nullptr, c.tip1);
        EXPECT_EQ(world->Find("Activate") != nullptr, c.button);
        EXPECT_EQ(store->GetInt("LevelIndex"), 1);
    }
}

TEST_F(MeetingStepsTest, TimedTipGoesWhenItsTimeRunsOut) {
    Build(R"("type": 1, "setIndex": 1, "needTimer": true, "timeDestroy": 0.5)");
    // Half a second is 30 frames. With the one Build steps, this makes 21, and the 15 further down
    // make 36, so the checks stand on either side of the limit.
    StepFrames(20);
    EXPECT_NE(Placed("Tip0"), nullptr);
    EXPECT_EQ(Placed("Tip1"), nullptr);
    StepFrames(15);
    EXPECT_EQ(Placed("Tip0"), nullptr);
    EXPECT_NE(Placed("Tip1"), nullptr);
}

// A teaching tip stays past any short timer until its action is done, then goes after a beat;
// undone, it goes at its limit. The beat and the limit are real time, slow motion or not.
TEST_F(MeetingStepsTest, TeachingTipWaitsForItsAction) {
    // The world, the pointer and the (hidden) ability button.
    using Act = void (*)(hd::World&, hd::ScriptedInput&, GameObject&);
    struct Case {
        const char* name;
        int waitFor;
        Act prepare, act;  // once the tip is placed; each frame of the action
    };
    // The number is the step's waitFor: 1 waits for the ship to move, 2 for a held pointer, 3 for
    // slowed time and 4 for a use of the ability. Where an action needs an object, prepare makes
    // it after the tip is placed.
    const Case cases[] = {
        {"fly", 1,
         [](hd::World& w, hd::ScriptedInput&, GameObject&) { w.CreateObject("Ship")->SetTag("Player"); },
         [](hd::World& w, hd::ScriptedInput&, GameObject&) {
             // Adds up to 12 units over the 120 frames of the action.
             w.FindWithTag("Player")->transform.Translate({0.1f, 0, 0});
         }},
        {"fire", 2, [](hd::World&, hd::ScriptedInput&, GameObject&) {},
         [](hd::World&, hd::ScriptedInput& in, GameObject&) {
             in.Hold({100, 100}, 1);
         }},
        {"slow motion", 3, [](hd::World&, hd::ScriptedInput&, GameObject&) {},
         [](hd::World& w, hd::ScriptedInput&, GameObject&) { w.Time().scale = 0.1f; }},
        {"ability", 4,
         [](hd::World&, hd::ScriptedInput&, GameObject& b) { b.AddComponent<game::UseActivation>(); },
         [](hd::World&, hd::ScriptedInput&, GameObject& b) {
             b.GetComponent<game::UseActivation>()->uses = 1;
         }},
    };
    for (const Case& c : cases) {
        for (bool done : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (done ? ", done" : ", never done"));
            MakeWorld("");
            input = hd::ScriptedInput();  // the last case's pointer let go
            Build(R"("type": 1, "setIndex": 1, "needTimer": true, "timeDestroy": 25, "waitFor": )" +
                  std::to_string(c.waitFor));
            ASSERT_TRUE(meeting->activeBtn);
            GameObject& button = *meeting->activeBtn;
            c.prepare(*world, input, button);
            // Ten seconds without the action: the tip must still be there, and its 25 s limit is
            // far off.
            StepFrames(60 * 10);
            ASSERT_NE(Placed("Tip0"), nullptr) << "waits past the old 4 s";
            if (done) {
                // Two seconds of the action and one more bring the total to about 13 s, so a tip
                // gone by then left because of the action and not its limit.
                for (int i = 0; i < 60 * 2; ++i) {
                    c.act(*world, input, button);
                    StepFrames(1);
                }
                // In the slow motion case the scale is still 0.1 here, so a beat measured in game
                // time would see only a tenth of this second.
                StepFrames(60);
                EXPECT_EQ(Placed("Tip0"), nullptr) << "gone within a beat of the action";
                EXPECT_NE(Placed("Tip1"), nullptr);
            } else {
                // Brings the wait to 24 s, just under the limit; the two seconds after the check
                // bring it to 26 s, just over.
                StepFrames(60 * 14);
                EXPECT_NE(Placed("Tip0"), nullptr);
                StepFrames(60 * 2);
                EXPECT_EQ(Placed("Tip0"), nullptr) << "its 25 s limit";
                EXPECT_NE(Placed("Tip1"), nullptr);
            }
        }
    }
}

// The last step wins only in play: not after the ship's death, not while the scene is left and
// not while the world goes, even when the run state happens to outlive the step.
TEST_F(MeetingStepsTest, LastStepFinishesOnlyInPlay) {
    enum class End { Destroyed, DestroyedAfterDeath, DestroyedWhileLeaving, WorldGone };
    struct Case {
        const char* name;
        End end;
        int meeting, levelIndex;
    };
    // The numbers are the stored Meeting and LevelIndex: 1 and 2 for played and won, 0 and 1 for
    // still to be played, 1 and 1 for played but not won.
    const Case cases[] = {
        {"in play", End::Destroyed, 1, 2},
        {"after the ship's death", End::DestroyedAfterDeath, 0, 1},
        {"while the scene is left", End::DestroyedWhileLeaving, 0, 1},
        {"world torn down", End::WorldGone, 1, 1},  // left without dying: played, not won
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stored values have to start afresh as well: the first case leaves Meeting at 1 and
        // the second expects 0.
        MakeWorld("");
        // For the world torn down, the run state is added after the step, so that it can still be
        // there when the step goes.
        const bool runStateFirst = c.end != End::WorldGone;
        Build(R"("type": 10)", runStateFirst);
        if (!runStateFirst) AddRunState();
        switch (c.end) {
            case End::Destroyed:
                EndTip0();
                EXPECT_TRUE(gp->completed);
                break;
            case End::DestroyedAfterDeath:
                gp->Death();
                EndTip0();
                break;
            case End::DestroyedWhileLeaving:
                // Set by hand to put the run state as it is while a scene is being left, without
                // loading another.
                gp->canInstantiate = false;
                EndTip0();
                break;
            case End::WorldGone:
                // From here gp and meeting must not be used; the store outlives the world and is
                // all that is read below.
                world.reset();
                break;
        }
        EXPECT_EQ(store->GetInt("Meeting"), c.meeting);
        EXPECT_EQ(store->GetInt("LevelIndex"), c.levelIndex);
    }
}

TEST_F(MeetingStepsTest, StepsWithoutTheEncounterOrRunStateDoNothing) {
    Build(R"("type": 1, "setIndex": 1)", false);
    EndTip0();
    EXPECT_EQ(Placed("Tip1"), nullptr) << "no run state";

    MakeWorld("");
    Build(R"("type": 1, "setIndex": 1)");
    // Tip0 hangs under the canvas and not under the manager, so it stays in place and EndTip0 can
    // still end it.
    world->Destroy(&meeting->Owner());
    StepFrames(1);
    EndTip0();
    EXPECT_EQ(Placed("Tip1"), nullptr) << "no encounter";
}

TEST_F(MeetingTest, TipsNeverCoverTheShipOrTheHudControls) {
    FirstStart();
    world->SetScreenSize({540, 960});
    auto rectOf = [&](const char* path) {
        GameObject* o = world->FindPath(path);
        // A control that is not found gives an empty rectangle, which overlaps() counts as
        // covering nothing.
        return o ? o->GetComponent<hd::RectTransform>()->ScreenRect() : hd::Rect{};
    };
    auto overlaps = [](const hd::Rect& a, const hd::Rect& b) {
        // The comparisons are strict, so rectangles that only share an edge do not overlap: 0 to
        // 10 and 10 to 20 are apart.
        return a.size.x > 0 && b.size.x > 0 && a.min.x < b.Max().x && b.min.x < a.Max().x &&
               a.min.y < b.Max().y && b.min.y < a.Max().y;
    };
    const hd::Camera* cam = hd::Camera::Main(*world);
    ASSERT_NE(cam, nullptr);
    std::set<int> seen;
    // Ends when the encounter goes or after 9600 frames, 160 s, whichever comes first.
    for (int frame = 0; frame < 160 * 60 && MeetingManager::instance; ++frame) {
        for (int i = 0; i < 7; ++i) {
            GameObject* tip = Tip(i);
            if (!tip) continue;
            seen.insert(i);
            const hd::Rect r = tip->GetComponent<hd::RectTransform>()->ScreenRect();
            if (GameObject* ship = world->FindWithTag("Player")) {
                // The ship with a margin for its wings.
                const hd::Vec2 c = cam->WorldToScreen(ship->transform.Position());
                // A square of 80 px centred on the ship: at (270, 200) it spans 230 to 310 across
                // and 160 to 240 up.
                EXPECT_FALSE(overlaps(r, hd::Rect{{c.x - 40, c.y - 40}, {80, 80}}))
                    << "tip " << i << " on the ship";
            }
            for (const char* hud : {"Canvas/Activate", "Canvas/PauseButton"})
                EXPECT_FALSE(overlaps(r, rectOf(hud))) << "tip " << i << " under " << hud;
        }
        StepFrames(1);
    }
    // Without this the test would pass even if no tip had appeared, since the checks above run
    // only for tips that are present.
    EXPECT_GE(seen.size(), 5u) << "the script showed its tips";
}

}  // namespace
