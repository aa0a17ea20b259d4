// The level's panels from the keys: each comes up with its main action focused and the frame
// round it for a keyboard player, and one Enter goes on.
#include <functional>
#include <string>

#include "integration/Integration.h"
#include "menu/MenuNavigator.h"
#include "state/GameProcesses.h"
#include "state/RewardController.h"

using game::GameProcesses;

namespace {

// Keys go in as pushed input frames and results are read back from the scene, so a test sees what
// the navigator did with a key.
class LevelPanelsKeys : public Integration {
protected:
    // Queues one frame holding just this key and steps the world once, so the caller can check the
    // effect on the next line.
    void Key(hd::NavKey k) {
        hd::InputFrame f;
        f.nav = k;
        input.Push(f);
        StepFrames(1);
    }
    // Looked up afresh on each call, so no pointer is held across PlayLevel or a scene load
    // started by a press. Null when the scene has no PanelController.
    game::MenuNavigator* Nav() const {
        hd::GameObject* o = world->Find("PanelController");
        return o ? o->GetComponent<game::MenuNavigator>() : nullptr;
    }
    bool FrameShown() const { return world->FindPath("Canvas/Focus") != nullptr; }
};

TEST_F(LevelPanelsKeys, EachPanelFocusesItsMainActionAndEnterPressesIt) {
    struct Case {
        const char* panel;
        std::function<void()> open;
        const char* focused;
        // Runs after Enter. The cases that load a scene step their own extra frames before they
        // judge the result.
        std::function<bool()> pressed;  // what the press did
    };
    const Case cases[] = {
        {"pause",
         [this] {
             hd::InputFrame esc;
             esc.pauseRequest = true;
             // The pause arrives as a request in the input frame, while the other cases call
             // GameProcesses directly.
             input.Push(esc);
             StepFrames(2);
         },
         "Resume",
         [this] { return world->Time().scale == 1 && !world->FindPath("Canvas/Panels/PausePanel"); }},
        {"defeat",
         [this] {
             GameProcesses::instance->Death();
             StepFrames(2);
         },
         "Retry",
         [this] {
             StepFrames(2);
             // LevelIndex still 1 means the same level again, and an instance that has not ended
             // means it is being played anew.
             return world->ActiveSceneIndex() == 1 && store->GetInt("LevelIndex") == 1 &&
                    GameProcesses::instance && !GameProcesses::instance->ended;
         }},
        {"victory",
         [this] {
             GameProcesses::instance->completed = true;
             GameProcesses::instance->Final();
             StepFrames(2);
         },
         "Next",
         [this] {
             StepFrames(2);
             // The level started with index 1, so 2 shows that the press moved on to the next one.
             return store->GetInt("LevelIndex") == 2 && GameProcesses::instance &&
                    !GameProcesses::instance->ended;
         }},
        // An unlock listed on the end panels takes no focus from its main action.
        {"victory with a reward",
         [this] {
             // The reward has to be added before the level ends, so that it is there when the
             // panel opens.
             game::RewardController::instance->AddOtherReward(1);
             GameProcesses::instance->completed = true;
             GameProcesses::instance->Final();
             StepFrames(2);
         },
         "Next",
         [this] {
             StepFrames(2);
             return store->GetInt("LevelIndex") == 2 && GameProcesses::instance &&
                    !GameProcesses::instance->ended;
         }},
        {"defeat with a reward",
         [this] {
             game::RewardController::instance->AddOtherReward(1);
             GameProcesses::instance->Death();
             StepFrames(2);
         },
         "Retry",
         [this] {
             StepFrames(2);
             return world->ActiveSceneIndex() == 1 && store->GetInt("LevelIndex") == 1 &&
                    GameProcesses::instance && !GameProcesses::instance->ended;
         }},
    };
    for (const Case& c : cases) {
        for (hd::InputDevice device : {hd::InputDevice::Keyboard, hd::InputDevice::Mouse}) {
            const bool keys = device == hd::InputDevice::Keyboard;
            SCOPED_TRACE(std::string(c.panel) + (keys ? ", keyboard" : ", mouse"));
            // Each pairing of case and device starts its own level, since the press before it may
            // have left the scene or changed the index. The device is set before the panel opens
            // because the frame's first state depends on it.
            PlayLevel();
            world->SetDevice(device);
            ASSERT_NE(Nav(), nullptr);
            c.open();
            // An assertion rather than an expectation: the next line goes through this pointer.
            ASSERT_TRUE(Nav()->Focused());
            EXPECT_EQ(Nav()->Focused()->Name(), c.focused);
            EXPECT_EQ(FrameShown(), keys) << "the frame waits for a key from a mouse player";
            // A mouse player's first Down is spent on showing the frame, so the focus must still
            // be on the main action when Enter comes.
            if (!keys) {
                Key(hd::NavKey::Down);  // shows the frame where it is
                EXPECT_TRUE(FrameShown());
                EXPECT_EQ(Nav()->Focused()->Name(), c.focused);
            }
            Key(hd::NavKey::Activate);
            EXPECT_TRUE(c.pressed());
        }
    }
}

}  // namespace
