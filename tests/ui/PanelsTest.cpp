/*
 * Checks the menu panels: which one is visible, how the strip behind them slides, and how pausing
 * drives the time scale and the run's alive flag. SpawnController builds a controller with four
 * panels and a strip and leaves it in root, which Visible and Strip read. Most effects of the
 * start step need one frame after the spawn, so tests step once before they act. GameProcesses
 * joins only in the tests about pausing, and the last two tests cover small components that need
 * no controller.
 */
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/ui/RectTransform.h"
#include "state/GameProcesses.h"
#include "ui/PanelBtn.h"
#include "ui/PanelMethods.h"
#include "ui/SetPanels.h"
#include "ui/ShowOnPause.h"

using game::PanelMethods;

namespace {

// A controller with four plain panels and a sliding strip.
const char* kController = R"({"name": "PanelController",
  "components": [{"class": "PanelMethods", "_recttransform": "#Strip", "offsetX": -800, "speed": 20,
                  "panels": ["#P0", "#P1", "#P2", "#P3"]}],
  "children": [{"name": "Strip", "rect": {}},
               {"name": "P0"}, {"name": "P1"}, {"name": "P2"}, {"name": "P3"}]})";

}  // namespace

class PanelsTest : public TestWorld {
protected:
    PanelMethods* SpawnController(const std::string& json = kController) {
        root = SpawnJson(json);
        // PanelBtn looks its controller up by name, so the clone suffix would keep it from being
        // found.
        root->SetName("PanelController");  // as placed in a scene, without "(Clone)"
        return root->GetComponent<PanelMethods>();
    }
    std::vector<bool> Visible() const {
        std::vector<bool> v;
        for (int i = 0; i < 4; ++i) v.push_back(root->FindChild("P" + std::to_string(i))->ActiveSelf());
        return v;
    }
    hd::RectTransform& Strip() const { return *root->FindChild("Strip")->GetComponent<hd::RectTransform>(); }

    hd::GameObject* root = nullptr;
};

TEST_F(PanelsTest, StartHidesEveryPanelUnlessTold) {
    SpawnController();
    StepFrames(1);
    EXPECT_EQ(Visible(), std::vector<bool>({false, false, false, false}));

    std::string keep = kController;
    // Replacing zero characters inserts the setting in front of the speed entry and leaves the
    // rest of the JSON as it was.
    keep.replace(keep.find("\"speed\""), 0, "\"clearpanels\": false, ");
    SpawnController(keep);
    StepFrames(1);
    EXPECT_EQ(Visible(), std::vector<bool>({true, true, true, true}));
}

TEST_F(PanelsTest, GoRightShowsOnlyItsPanelAndSavesTheStore) {
    PanelMethods* pm = SpawnController();
    StepFrames(1);
    // Panel 0 is shown after the start step, which would otherwise hide it again. GoRight then has
    // something to switch off.
    pm->ActivatePanel(0);
    // This leaves an unsaved change behind, so the check below shows that GoRight itself saves the
    // store.
    store->SetInt("TotalMoney", 5);
    pm->GoRight(2);
    EXPECT_EQ(Visible(), std::vector<bool>({false, false, true, false}));
    EXPECT_FALSE(store->HasUnsavedChanges());
}

// The slide counts rendered frames, so it also runs while game time is stopped.
TEST_F(PanelsTest, SlidesOneStepPerFrameAlsoWithTimeStopped) {
    PanelMethods* pm = SpawnController();
    Strip().anchoredPosition = {0, 30};
    // The point is where the strip is heading. It gets the strip's own place before the first
    // frame, so the strip is at rest until GoRight moves the point.
    pm->point = {0, 30};
    StepFrames(1);
    pm->GoRight(1);
    pm->TimeStop();
    ASSERT_EQ(world->Time().scale, 0.0f);
    // 39 steps of 20 reach -780, the 40th reaches -800, and the five frames after that must not
    // overshoot.
    StepFrames(39);
    EXPECT_FLOAT_EQ(Strip().anchoredPosition.x, -780);
    StepFrames(1);
    EXPECT_FLOAT_EQ(Strip().anchoredPosition.x, -800);
    StepFrames(5);
    EXPECT_FLOAT_EQ(Strip().anchoredPosition.x, -800) << "stops on the point";
    EXPECT_FLOAT_EQ(Strip().anchoredPosition.y, 30) << "y is kept";
}

TEST_F(PanelsTest, ContainerPlacedElsewhereSlidesHomeAndSpeedZeroNeverMoves) {
    SpawnController();
    Strip().anchoredPosition = {100, 0};
    // The point is still at 0, and 100 / 20 takes five frames. The other five show that the strip
    // stays there.
    StepFrames(10);
    EXPECT_FLOAT_EQ(Strip().anchoredPosition.x, 0);

    std::string still = kController;
    // The 11 characters replaced are the whole speed entry, from its opening quote to the 20.
    still.replace(still.find("\"speed\": 20"), 11, "\"speed\": 0");
    PanelMethods* pm = SpawnController(still);
    Strip().anchoredPosition = {100, 0};
    pm->GoRight(0);
    StepFrames(10);
    EXPECT_FLOAT_EQ(Strip().anchoredPosition.x, 100);
}

TEST_F(PanelsTest, PanelBtnMovesTheNamedController) {
    SpawnController();
    hd::GameObject* btn =
        SpawnJson(R"({"components": [{"class": "PanelBtn", "nameMainObj": "PanelController"}]})");
    // The button resolves its controller in this frame, so both objects have to exist before it.
    StepFrames(1);
    auto* pb = btn->GetComponent<game::PanelBtn>();
    ASSERT_TRUE(pb->_panelMethods);

    // Index 3 moves the strip by the same -800 as index 1 does elsewhere: the index picks the
    // panel, not the distance.
    pb->MovePanel(3);
    StepFrames(40);
    EXPECT_FLOAT_EQ(Strip().anchoredPosition.x, -800);
    EXPECT_EQ(Visible(), std::vector<bool>({false, false, false, true}));

    // A negative index sends the strip back and leaves the choice of panel alone.
    pb->MovePanel(-1);
    StepFrames(20);
    EXPECT_FLOAT_EQ(Strip().anchoredPosition.x, -400) << "halfway back";
    StepFrames(20);
    EXPECT_FLOAT_EQ(Strip().anchoredPosition.x, 0);
    EXPECT_EQ(Visible(), std::vector<bool>({false, false, false, true})) << "panels left as they are";
}

TEST_F(PanelsTest, PanelBtnWithoutItsControllerDoesNothing) {
    hd::GameObject* btn = SpawnJson(R"({"components": [{"class": "PanelBtn", "nameMainObj": "Nowhere"}]})");
    StepFrames(1);
    // Neither direction may touch the unresolved reference, which is still empty at the end.
    btn->GetComponent<game::PanelBtn>()->MovePanel(2);
    btn->GetComponent<game::PanelBtn>()->MovePanel(-1);
    EXPECT_FALSE(btn->GetComponent<game::PanelBtn>()->_panelMethods);
}

TEST_F(PanelsTest, TimeStopAndResumeDriveScaleAndAlive) {
    PanelMethods* pm = SpawnController();
    pm->TimeStop();  // no run state in this scene: only the scale
    EXPECT_EQ(world->Time().scale, 0.0f);
    pm->TimeResume();
    EXPECT_EQ(world->Time().scale, 1.0f);

    auto* gp = world->CreateObject("Run")->AddComponent<game::GameProcesses>();
    pm->TimeStop();
    EXPECT_FALSE(gp->alive);
    // Resume sets the scale to 1 whatever it was before, and does not bring back an earlier value
    // such as slow motion.
    world->Time().scale = 0.1f;
    pm->TimeResume();
    EXPECT_EQ(world->Time().scale, 1.0f);
    EXPECT_TRUE(gp->alive);
}

TEST_F(PanelsTest, PauseAndResumeAreDeadOnceTheLevelIsWonOrLost) {
    for (bool won : {true, false}) {
        PanelMethods* pm = SpawnController();
        auto* gp = world->CreateObject("Run")->AddComponent<game::GameProcesses>();
        gp->_panelMethods = pm;
        if (won)
            gp->Final();
        else
            gp->Death();
        ASSERT_FALSE(gp->alive) << won;
        ASSERT_EQ(world->Time().scale, 0.0f);
        // Winning or losing has already stopped the time and cleared alive. From then on stop and
        // resume must change neither, or closing a pause menu would revive a finished level.
        pm->TimeStop();
        pm->TimeResume();
        EXPECT_FALSE(gp->alive) << (won ? "won" : "lost") << " level revived by resume";
        EXPECT_EQ(world->Time().scale, 0.0f);
        world->Destroy(&gp->Owner());
        world->Destroy(root);
        // The frame lets the destruction take effect. The singleton and the time scale are then
        // reset by hand, so the second round does not start with the first round's run state or a
        // stopped clock.
        StepFrames(1);
        game::GameProcesses::instance = nullptr;
        world->Time().scale = 1;
    }
}

TEST_F(PanelsTest, SetPanelsShowsExactlyOnePanel) {
    hd::GameObject* sw = SpawnJson(R"({"components": [{"class": "SetPanels", "panels": ["#A", "#B", "#C"]}],
        "children": [{"name": "A"}, {"name": "B", "active": false}, {"name": "C"}]})");
    auto shown = [&] {
        return std::vector<bool>{sw->FindChild("A")->ActiveSelf(), sw->FindChild("B")->ActiveSelf(),
                                 sw->FindChild("C")->ActiveSelf()};
    };
    StepFrames(1);
    // B is inactive in the JSON and the other two are active, so the start step has to switch all
    // three for this result.
    EXPECT_EQ(shown(), std::vector<bool>({false, true, false})) << "the default shows the second";
    auto* sp = sw->GetComponent<game::SetPanels>();
    sp->SetPanel(2);
    EXPECT_EQ(shown(), std::vector<bool>({false, false, true}));
    // The index is stored as given, without clamping, and simply matches no panel.
    sp->SetPanel(5);
    EXPECT_EQ(sp->curState, 5);
    EXPECT_EQ(shown(), std::vector<bool>({false, false, false})) << "an index outside the list shows none";
}

TEST_F(PanelsTest, ShowOnPauseFollowsSlowMotionOnly) {
    hd::GameObject* go = SpawnJson(R"({"components": [{"class": "ShowOnPause", "obj": "#Btn"}],
        "children": [{"name": "Btn"}]})");
    hd::GameObject* btn = go->FindChild("Btn");
    // The object shows only near a scale of 0.1. The value 0.1000001 still counts, so the
    // comparison allows a small error, but 0.09 and 0.2 do not, and a full stop at 0 hides it too.
    // The order also makes it switch on and off repeatedly.
    struct Case {
        float scale;
        bool visible;
    } cases[] = {{0.1f, true},  {1.0f, false},      {0.1f, true},  {0.0f, false},
                 {0.2f, false}, {0.1000001f, true}, {0.09f, false}};
    for (const Case& c : cases) {
        world->Time().scale = c.scale;
        StepFrames(1);
        EXPECT_EQ(btn->ActiveSelf(), c.visible) << c.scale;
    }
}
