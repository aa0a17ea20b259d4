// The menu's panels from the keys alone: each opens with the focus on its first item (the
// hangar: the gun the ship flies with), the arrows reach every control from there, Enter
// presses and Esc goes back.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "menu/MenuNavigator.h"
#include "state/SavedKeys.h"

namespace {

class MenuKeys : public MenuFixture {
protected:
    void Key(hd::NavKey k) {
        hd::InputFrame f;
        f.nav = k;
        input.Push(f);
        input.Push(hd::InputFrame{});
        StepFrames(2);
    }
    void Esc() {
        hd::InputFrame f;
        f.pauseRequest = true;
        input.Push(f);
        input.Push(hd::InputFrame{});
        StepFrames(2);
    }
    game::MenuNavigator* Nav() const { return Obj("Canvas/Panels")->GetComponent<game::MenuNavigator>(); }
    std::string FocusName() const {
        hd::GameObject* f = Nav()->Focused();
        return f ? f->Name() : "<none>";
    }
    size_t IndexOf(hd::GameObject* o) const {
        const auto controls = Nav()->Controls();
        for (size_t i = 0; i < controls.size(); ++i)
            if (controls[i] == o) return i;
        return controls.size();
    }
    // Where each arrow leads from each control, found by stepping to it with Tab.
    std::map<size_t, std::set<size_t>> ArrowGraph() {
        const size_t n = Nav()->Controls().size();
        std::map<size_t, std::set<size_t>> edges;
        for (size_t from = 0; from < n; ++from)
            for (hd::NavKey arrow : {hd::NavKey::Up, hd::NavKey::Down, hd::NavKey::Left, hd::NavKey::Right}) {
                for (size_t guard = 0; guard < n && IndexOf(Nav()->Focused()) != from; ++guard)
                    Key(hd::NavKey::Next);
                if (IndexOf(Nav()->Focused()) != from) {
                    ADD_FAILURE() << "Tab does not come round to control " << from;
                    return edges;
                }
                Key(arrow);
                edges[from].insert(IndexOf(Nav()->Focused()));
            }
        return edges;
    }
};

TEST_F(MenuKeys, PanelsOpenOnTheirMainItemAndTheArrowsReachEveryControl) {
    struct Case {
        const char* panel;
        std::vector<const char*> buttons;  // pressed on the way from the main panel, found by Tab
        const char* focused;               // where the focus starts
    };
    const Case cases[] = {
        {"Shop", {"Shop"}, "DamageBuy"},
        {"Hangar", {"Hangar"}, "Gun1"},  // the selected gun, not the first slot
        {"Settings", {"Settings"}, "Sensitivity"},
        {"Controls", {"Settings", "Controls"}, "UpKey"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        OpenMenu();
        store->SetInt(game::SavedKeys::GunKey(1), 1);
        store->SetInt("CodeGun", 1);
        world->SetDevice(hd::InputDevice::Keyboard);
        Key(hd::NavKey::Down);  // shows the focus on PLAY
        ASSERT_EQ(FocusName(), "Play");
        for (const char* button : c.buttons) {
            for (int i = 0; i < 40 && FocusName() != button; ++i) Key(hd::NavKey::Next);
            ASSERT_EQ(FocusName(), button);
            Key(hd::NavKey::Activate);
        }
        ASSERT_TRUE(Shown(c.panel));
        EXPECT_EQ(FocusName(), c.focused);
        EXPECT_TRUE(Obj("Canvas/Focus")->ActiveSelf()) << "a keyboard player sees the focus at once";

        const auto controls = Nav()->Controls();
        const size_t start = IndexOf(Nav()->Focused());
        ASSERT_LT(start, controls.size());
        const auto edges = ArrowGraph();
        std::set<size_t> reached{start};
        std::vector<size_t> todo{start};
        while (!todo.empty()) {
            const size_t at = todo.back();
            todo.pop_back();
            auto it = edges.find(at);
            if (it == edges.end()) continue;
            for (size_t to : it->second)
                if (to < controls.size() && reached.insert(to).second) todo.push_back(to);
        }
        for (size_t i = 0; i < controls.size(); ++i)
            EXPECT_TRUE(reached.count(i)) << controls[i]->Name() << " is out of the arrows' reach";
        Esc();
        EXPECT_TRUE(Shown(c.buttons.size() > 1 ? "Settings" : "Main"));
    }
}

TEST_F(MenuKeys, EnterOnTheShopsFirstItemBuysItAndEnterOnAGunSlotSelectsIt) {
    OpenMenu();
    store->SetInt("TotalMoney", 1000);
    world->SetDevice(hd::InputDevice::Mouse);
    Click("Canvas/Panels/Main/Shop");
    world->SetDevice(hd::InputDevice::Keyboard);
    Key(hd::NavKey::Down);  // a click came last: the first key shows the focus where it is
    ASSERT_EQ(FocusName(), "DamageBuy");
    Key(hd::NavKey::Activate);
    EXPECT_EQ(store->GetInt("DamageUpgrade"), 1);
    Esc();
    ASSERT_TRUE(Shown("Main"));

    store->SetInt(game::SavedKeys::GunKey(2), 1);
    ASSERT_EQ(FocusName(), "Play") << "back on the main panel, the focus is on its main action";
    Key(hd::NavKey::Down);
    Key(hd::NavKey::Activate);
    ASSERT_TRUE(Shown("Hangar"));
    ASSERT_EQ(FocusName(), "Gun0");
    Key(hd::NavKey::Right);
    ASSERT_EQ(FocusName(), "Gun1");
    Key(hd::NavKey::Right);
    ASSERT_EQ(FocusName(), "Gun2");
    Key(hd::NavKey::Activate);
    EXPECT_EQ(store->GetInt("CodeGun"), 2);
}

// DELETE DATA from the keys: the question comes up with the focus on NO, Tab goes between its
// two answers only, and both Enter on NO and Esc leave every key as it was.
TEST_F(MenuKeys, DeleteDataQuestionFocusesNoAndKeepsTheSave) {
    for (bool esc : {false, true}) {
        SCOPED_TRACE(esc ? "Esc" : "Enter on NO");
        OpenMenu();
        store->SetInt("TotalMoney", 900);
        store->SetInt("LevelIndex", 7);
        const auto before = store->All();
        world->SetDevice(hd::InputDevice::Keyboard);
        for (const char* button : {"Settings", "DeleteData"}) {
            for (int i = 0; i < 40 && FocusName() != button; ++i) Key(hd::NavKey::Next);
            ASSERT_EQ(FocusName(), button);
            Key(hd::NavKey::Activate);
        }
        ASSERT_TRUE(Shown("Confirm"));
        EXPECT_EQ(FocusName(), "No");
        std::set<std::string> answers;
        for (int i = 0; i < 4; ++i) {
            Key(hd::NavKey::Next);
            answers.insert(FocusName());
        }
        EXPECT_EQ(answers, (std::set<std::string>{"Yes", "No"}));
        ASSERT_EQ(FocusName(), "No");
        if (esc)
            Esc();
        else
            Key(hd::NavKey::Activate);
        EXPECT_FALSE(Shown("Confirm"));
        EXPECT_TRUE(Shown("Settings"));
        EXPECT_TRUE(store->All() == before);
    }
}

}  // namespace
