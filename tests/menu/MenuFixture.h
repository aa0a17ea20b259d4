#pragma once
#include <string>

#include "TestWorld.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/PanelMethods.h"

// The shipped menu scene on a store whose first encounter is behind the player; presses go
// through the pointer at the middle of the named control, as a player's would.
class MenuFixture : public TestWorld {
protected:
    void OpenMenu(const std::string& lang = "en") {
        UseContent();
        store->SetInt("Meeting", 1);
        store->SetString("Language", lang);
        world->LoadSceneNow(0);
        StepFrames(2);
    }

    // Also finds inactive objects below an active root (a closed panel's controls).
    hd::GameObject* Obj(const std::string& path) const {
        const size_t slash = path.find('/');
        hd::GameObject* root = world->Find(path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        return root->FindChild(path.substr(slash + 1));
    }
    hd::GameObject* Panel(const std::string& name) const { return Obj("Canvas/Panels/" + name); }
    bool Shown(const std::string& name) const {
        auto* p = Panel(name);
        return p && p->ActiveInHierarchy();
    }

    void Click(const std::string& path) {
        hd::GameObject* o = Obj(path);
        ASSERT_TRUE(o) << path;
        ASSERT_TRUE(o->ActiveInHierarchy()) << path;
        const hd::Vec2 c = o->GetComponent<hd::RectTransform>()->ScreenRect().Center();
        input.Press(c);
        StepFrames(1);
        input.Release();
        StepFrames(2);
    }

    std::string LabelOf(const std::string& path) const {
        hd::GameObject* o = Obj(path);
        if (!o) return "<no " + path + ">";
        auto* t = o->GetComponent<hd::Text>();
        return t ? t->text : "<no label>";
    }
};
