#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "MenuFixture.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/sdl/Screenshot.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Slider.h"
#include "level/MeetingManager.h"
#include "menu/MenuNavigator.h"
#include "state/SavedKeys.h"

namespace {

class MenuScene : public MenuFixture {};

TEST_F(MenuScene, MainReachesEveryPanelAndBack) {
    OpenMenu();
    EXPECT_TRUE(Shown("Main"));
    for (const char* name : {"Shop", "Hangar", "Settings"}) {
        Click(std::string("Canvas/Panels/Main/") + name);
        EXPECT_TRUE(Shown(name)) << name;
        EXPECT_FALSE(Shown("Main")) << name;
        Click(std::string("Canvas/Panels/") + name + "/Back");
        EXPECT_TRUE(Shown("Main")) << name;
    }
    Click("Canvas/Panels/Main/Play");
    EXPECT_TRUE(Shown("Briefing"));
    EXPECT_EQ(LabelOf("Canvas/Panels/Briefing/Line1"), "Sector: 1");
    // The developer panel stays out of the player's way, unless the game runs with --dev.
    EXPECT_FALSE(Obj("Canvas/Panels/Main/Developer")->ActiveSelf());
    UseContent();  // (a new world puts the statics back, so the flag comes after it)
    game::MenuNavigator::developer = true;
    store->SetInt("Meeting", 1);
    world->LoadSceneNow(0);
    StepFrames(2);
    EXPECT_TRUE(Obj("Canvas/Panels/Main/Developer")->ActiveSelf());
    Click("Canvas/Panels/Main/Developer");
    EXPECT_TRUE(Shown("Developer"));
    // Its level-score page switches in over the commands and writes the table to the log.
    EXPECT_TRUE(Obj("Canvas/Panels/Developer/Box")->ActiveInHierarchy());
    EXPECT_FALSE(Obj("Canvas/Panels/Developer/ScoresPage")->ActiveInHierarchy());
    const char* first =
        "1 счёт за уровень : 18 общий счёт за это время : 18     Элитных : 0";  // 8 + 6 + 4, no elites yet
    EXPECT_FALSE(Logged(first));
    Click("Canvas/Panels/Developer/Box/Scores");
    EXPECT_TRUE(Obj("Canvas/Panels/Developer/ScoresPage")->ActiveInHierarchy());
    EXPECT_FALSE(Obj("Canvas/Panels/Developer/Box")->ActiveInHierarchy());
    EXPECT_TRUE(Logged(first)) << "the first level's score";
    Click("Canvas/Panels/Developer/ScoresPage/Back");
    EXPECT_TRUE(Obj("Canvas/Panels/Developer/Box")->ActiveInHierarchy());
}

TEST_F(MenuScene, DeleteDataAsksFirstAndCancelKeepsEveryKey) {
    OpenMenu();
    store->SetInt("TotalMoney", 900);
    store->SetInt("LevelIndex", 7);
    // Taken after both writes and after the menu has loaded, so the snapshot holds the two values
    // above and whatever the menu itself stored on opening.
    const auto before = store->All();
    Click("Canvas/Panels/Main/Settings");
    Click("Canvas/Panels/Settings/DeleteData");
    ASSERT_TRUE(Shown("Confirm"));
    EXPECT_TRUE(Shown("Settings"));  // the question sits over the settings
    EXPECT_EQ(store->GetInt("TotalMoney"), 900);
    // A press on the dark cover beside the box neither answers nor reaches the settings below.
    Click("Canvas/Panels/Confirm");
    EXPECT_TRUE(Shown("Confirm"));
    Click("Canvas/Panels/Confirm/Box/No");
    EXPECT_FALSE(Shown("Confirm"));
    // Comparing the whole store also catches a key that was added or dropped while the panels
    // opened and closed.
    EXPECT_TRUE(store->All() == before);
    EXPECT_EQ(store->GetInt("TotalMoney"), 900);
    EXPECT_EQ(store->GetInt("LevelIndex"), 7);
}

TEST_F(MenuScene, ConfirmedDeleteResetsAndTheNextPlayIsTheFirstEncounter) {
    OpenMenu();
    store->SetInt("TotalMoney", 900);
    // An owned gun is stored as 0, so after the delete it is the key's presence that is checked,
    // not its value.
    store->SetInt("MachineGun", 0);
    Click("Canvas/Panels/Main/Settings");
    Click("Canvas/Panels/Settings/DeleteData");
    Click("Canvas/Panels/Confirm/Box/Yes");
    EXPECT_FALSE(Shown("Confirm"));
    // 70 is the balance a fresh save starts with, so the 900 has been replaced rather than merely
    // removed.
    EXPECT_EQ(store->GetInt("TotalMoney"), 70);
    EXPECT_EQ(store->GetInt("Meeting"), 0);
    EXPECT_FALSE(store->HasKey("MachineGun"));
    // The settings read their defaults again, and the sound is not lost with the keys.
    StepFrames(2);
    EXPECT_EQ(LabelOf("Canvas/Panels/Settings/SoundsState"), "on");
    // Starts at a value other than the expected 0, so the check below passes only if the mixer
    // really filled it in.
    float db = -1;
    ASSERT_TRUE(world->Audio().Mixer().GetFloat("SoundsLevel", &db));
    EXPECT_EQ(db, 0);
    Click("Canvas/Panels/Settings/Back");
    Click("Canvas/Panels/Main/Play");
    Click("Canvas/Panels/Briefing/Start");
    // Start shows the loading screen first; the scene itself changes only later, during the frames
    // stepped below.
    EXPECT_TRUE(Obj("Canvas/Loading")->ActiveInHierarchy());
    StepFrames(150);  // the loading screen's two seconds
    ASSERT_EQ(world->ActiveSceneIndex(), 1);
    StepFrames(30);
    EXPECT_TRUE(game::MeetingManager::instance) << "the first encounter did not start";
    // Still 0 while the encounter is running: starting it does not yet mark it as done.
    EXPECT_EQ(store->GetInt("Meeting"), 0);
}

TEST_F(MenuScene, LanguageSwitchChangesEveryVisibleLabelOnTheNextFrame) {
    OpenMenu("en");
    Click("Canvas/Panels/Main/Settings");
    EXPECT_EQ(LabelOf("Canvas/Panels/Settings/Header"), "SETTINGS");
    EXPECT_EQ(LabelOf("Canvas/Balance/Cosmilite"), "Cosmilite: 70");
    // Click steps two more frames after the release, so the labels can be read at once, without
    // reloading the scene.
    Click("Canvas/Panels/Settings/Language");
    EXPECT_EQ(store->GetString("Language"), "ru");
    EXPECT_EQ(LabelOf("Canvas/Panels/Settings/Header"), "НАСТРОЙКИ");
    EXPECT_EQ(LabelOf("Canvas/Panels/Settings/Language/Label"), "Русский");
    // Only the word is translated; the amount put into the text stays 70.
    EXPECT_EQ(LabelOf("Canvas/Balance/Cosmilite"), "Космилит: 70");
    EXPECT_EQ(LabelOf("Canvas/Panels/Settings/MusicState"), "вкл");
}

TEST_F(MenuScene, SlidersShowTheirSavedValuesWhenTheMenuOpensAgain) {
    OpenMenu();
    Click("Canvas/Panels/Main/Settings");
    // Drag-free presses at known points of each slider set new values.
    for (const char* s : {"ColourRed", "MusicVolume", "Sensitivity"})
        Click(std::string("Canvas/Panels/Settings/") + s);
    StepFrames(2);
    const float red = store->GetFloat("CSR");
    const int music = store->GetInt("MusicVolume");
    const float sens = store->GetFloat("Sensivity");
    EXPECT_NEAR(red, 128, 1);
    EXPECT_EQ(music, 5);
    ASSERT_TRUE(store->Save());
    world->LoadSceneNow(0);
    StepFrames(2);
    Click("Canvas/Panels/Main/Settings");
    EXPECT_NEAR(Obj("Canvas/Panels/Settings/ColourRed")->GetComponent<hd::Slider>()->value, red, 0.01);
    EXPECT_EQ(Obj("Canvas/Panels/Settings/MusicVolume")->GetComponent<hd::Slider>()->value, music);
    EXPECT_NEAR(store->GetFloat("Sensivity"), sens, 1e-4);
    EXPECT_EQ(LabelOf("Canvas/Panels/Settings/SensitivityValue"), "1.1");
}

// The same from the disk: the store closed and opened again, as after a restart.
TEST_F(MenuScene, SlidersShowTheirSavedValuesAfterTheStoreIsReopened) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("hd-menu-" + std::to_string(::getpid()));
    // A directory left by an earlier run with the same id would bring old settings into the first
    // opening.
    fs::remove_all(dir);
    auto openOnDisk = [&] {
        // The world holds a plain pointer to the store, so it has to go before the store is
        // replaced. The assignment below then destroys the old store before Open touches the same
        // directory.
        world.reset();
        store = std::make_unique<hd::SettingsStore>();
        ASSERT_EQ(store->Open(dir.string(), [](std::string_view) {}), hd::SettingsStore::OpenResult::Ok);
        hd::WorldOptions o;
        // The world is built by hand on the shipped content, because the fixture's own setup would
        // not use this store.
        o.contentDir = std::string(HD_SOURCE_DIR) + "/data";
        o.store = store.get();
        world = std::make_unique<hd::World>(o);
        store->SetInt("Meeting", 1);
        world->LoadSceneNow(0);
        StepFrames(2);
        Click("Canvas/Panels/Main/Settings");
    };
    openOnDisk();
    Click("Canvas/Panels/Settings/ColourBlue");
    Click("Canvas/Panels/Settings/SoundVolume");
    StepFrames(2);
    const float blue = store->GetFloat("CSB");
    const int sound = store->GetInt("SoundVolume");
    ASSERT_TRUE(store->Save());
    // The second opening has only the files to go by: both the world and the store object are new.
    openOnDisk();
    EXPECT_NEAR(Obj("Canvas/Panels/Settings/ColourBlue")->GetComponent<hd::Slider>()->value, blue, 0.01);
    EXPECT_EQ(Obj("Canvas/Panels/Settings/SoundVolume")->GetComponent<hd::Slider>()->value, sound);
    EXPECT_NEAR(blue, 128, 1);  // the middle of the slider, not the default 201
    // The same order as in openOnDisk, world before store, and the directory goes last, when no
    // store is using it.
    world.reset();
    store.reset();
    fs::remove_all(dir);
}

TEST_F(MenuScene, KeysMoveTheFocusPressAndGoBack) {
    OpenMenu();
    auto key = [&](hd::NavKey k) {
        hd::InputFrame f;
        f.nav = k;
        input.Push(f);
        StepFrames(1);
    };
    auto* nav = Obj("Canvas/Panels")->GetComponent<game::MenuNavigator>();
    key(hd::NavKey::Down);  // the first key shows the focus on the first control
    ASSERT_TRUE(nav->Focused());
    EXPECT_EQ(nav->Focused()->Name(), "Play");
    EXPECT_TRUE(Obj("Canvas/Focus")->ActiveSelf());
    key(hd::NavKey::Down);
    key(hd::NavKey::Down);
    EXPECT_EQ(nav->Focused()->Name(), "Shop");
    key(hd::NavKey::Activate);
    StepFrames(1);
    EXPECT_TRUE(Shown("Shop"));
    key(hd::NavKey::Next);
    key(hd::NavKey::Previous);
    ASSERT_TRUE(nav->Focused());
    hd::InputFrame esc;
    esc.pauseRequest = true;
    input.Push(esc);
    StepFrames(2);
    EXPECT_TRUE(Shown("Main"));
    // A slider takes left and right as its value.
    Click("Canvas/Panels/Main/Settings");
    key(hd::NavKey::Down);
    EXPECT_EQ(nav->Focused()->Name(), "Sensitivity");
    const float before = nav->Focused()->GetComponent<hd::Slider>()->value;
    key(hd::NavKey::Right);
    EXPECT_EQ(nav->Focused()->GetComponent<hd::Slider>()->value, before + 1);
    // The developer chord is for --dev only; there it opens the panel, whose cover is not a control.
    key(hd::NavKey::Developer);
    EXPECT_FALSE(Shown("Developer"));
    game::MenuNavigator::developer = true;
    key(hd::NavKey::Developer);
    EXPECT_TRUE(Shown("Developer"));
    key(hd::NavKey::Down);
    ASSERT_TRUE(nav->Focused());
    EXPECT_EQ(nav->Focused()->Name(), "UnlockAll");
    for (auto* c : nav->Controls()) EXPECT_NE(c->Name(), "Developer");
}

// Enter on the briefing's START, then twice more while the loading cover shows (or a click, then
// Enter): the level loads once and the advert counter counts one press.
TEST_F(MenuScene, StartPressedAgainWhileLoadingLoadsTheLevelOnce) {
    for (bool clickFirst : {false, true}) {
        SCOPED_TRACE(clickFirst ? "click, then Enter" : "Enter three times");
        OpenMenu();
        const int adverts = store->GetInt("ADVar");
        auto key = [&](hd::NavKey k) {  // one press: the next frame has no key
            hd::InputFrame f;
            f.nav = k;
            input.Push(f);
            input.Push(hd::InputFrame{});
            StepFrames(2);
        };
        auto* nav = Obj("Canvas/Panels")->GetComponent<game::MenuNavigator>();
        Click("Canvas/Panels/Main/Play");
        ASSERT_TRUE(Shown("Briefing"));
        for (int i = 0; i < 20 && !(nav->Focused() && nav->Focused()->Name() == "Start"); ++i)
            key(hd::NavKey::Next);
        ASSERT_TRUE(nav->Focused() && nav->Focused()->Name() == "Start");
        const long long loads = world->SceneLoads();
        if (clickFirst)
            Click("Canvas/Panels/Briefing/Start");
        else
            key(hd::NavKey::Activate);
        for (int i = 0; i < 2; ++i) {
            StepFrames(30);
            key(hd::NavKey::Activate);
        }
        StepFrames(60 * 5);
        EXPECT_EQ(world->SceneLoads() - loads, 1);
        EXPECT_EQ(world->ActiveSceneIndex(), 1);
        EXPECT_EQ(store->GetInt("ADVar"), adverts + 1);
    }
}

// The developer panel's controls and labels lie inside its frame, and the tool mode's state
// inside its button.
TEST_F(MenuScene, DeveloperPanelKeepsItsControlsInsideItsFrame) {
    OpenMenu();
    hd::GameObject* box = Obj("Canvas/Panels/Developer/Box");
    ASSERT_TRUE(box);
    auto rectOf = [](hd::GameObject* o) { return o->GetComponent<hd::RectTransform>()->ReferenceRect(); };
    auto inside = [](const hd::Rect& in, const hd::Rect& out, float margin) {
        return in.min.x >= out.min.x + margin && in.min.y >= out.min.y + margin &&
               in.Max().x <= out.Max().x - margin && in.Max().y <= out.Max().y - margin;
    };
    constexpr float kFrame = 20;  // the frame's drawn border and a little air
    const hd::Rect frame = rectOf(box);
    for (hd::GameObject* c : box->transform.Children()) {
        if (!c->GetComponent<hd::RectTransform>()) continue;
        EXPECT_TRUE(inside(rectOf(c), frame, kFrame)) << c->Name();
        for (hd::GameObject* other : box->transform.Children()) {
            if (other == c || other->Name() == "ToolModeState" || c->Name() == "ToolModeState") continue;
            const hd::Rect a = rectOf(c), b = rectOf(other);
            const bool apart =
                a.Max().y <= b.min.y || b.Max().y <= a.min.y || a.Max().x <= b.min.x || b.Max().x <= a.min.x;
            EXPECT_TRUE(apart) << c->Name() << " overlaps " << other->Name();
        }
    }
    EXPECT_TRUE(inside(rectOf(Obj("Canvas/Panels/Developer/Box/ToolModeState")),
                       rectOf(Obj("Canvas/Panels/Developer/Box/ToolMode")), 0));
}

// A press on an item the player cannot pay for is answered: its refusal sound and the item's
// refusal animation; nothing is bought. One that can be paid for sounds the purchase instead.
TEST_F(MenuScene, AnUnaffordableItemRefusesThePressAudiblyAndVisibly) {
    OpenMenu();
    store->SetInt("TotalMoney", 10);  // the first damage level costs 60
    Click("Canvas/Panels/Main/Shop");
    ASSERT_TRUE(Shown("Shop"));
    auto* anim = Obj("Canvas/Panels/Shop/DamageBuy")->GetComponent<hd::Animator>();
    ASSERT_TRUE(anim);
    const auto started = [&](const char* clip) {
        const auto& counts = world->Audio().StartedCounts();
        auto it = counts.find(clip);
        return it == counts.end() ? 0 : it->second;
    };
    const int buttons = started("button");
    Click("Canvas/Panels/Shop/DamageBuy");
    EXPECT_EQ(anim->CurrentState(), "Refused");
    EXPECT_EQ(started("refusal"), 1);
    EXPECT_EQ(started("button"), buttons);
    EXPECT_EQ(store->GetInt("TotalMoney"), 10);
    EXPECT_EQ(store->GetInt("DamageUpgrade"), 0);
    StepFrames(40);
    EXPECT_EQ(anim->CurrentState(), "Idle") << "the refusal is over";
    store->SetInt("TotalMoney", 100);
    Click("Canvas/Panels/Shop/DamageBuy");
    EXPECT_EQ(store->GetInt("DamageUpgrade"), 1);
    EXPECT_EQ(started("purchase"), 1);
    EXPECT_EQ(started("refusal"), 1);
}

// Every panel in both languages: the Russian set shows no Latin word but the game's name, key
// caps and proper names; with HD_SHOT_DIR set, the pictures are written there.
TEST_F(MenuScene, EveryPanelReadsInBothLanguages) {
    struct Shot {
        const char* panel;
        std::function<void()> open;
        const char* file = nullptr;  // the panel's name unless given
    };
    const std::vector<Shot> shots = {
        {"Main", [] {}},
        {"Shop", [this] { Click("Canvas/Panels/Main/Shop"); }},
        {"Hangar", [this] { Click("Canvas/Panels/Main/Hangar"); }},
        // Ship 3 is not owned on a fresh save: no fly button, the lock note instead.
        {"Hangar",
         [this] {
             Click("Canvas/Panels/Main/Hangar");
             Click("Canvas/Panels/Hangar/Next");
         },
         "HangarLocked"},
        {"Settings", [this] { Click("Canvas/Panels/Main/Settings"); }},
        {"Briefing", [this] { Click("Canvas/Panels/Main/Play"); }},
        {"Confirm",
         [this] {
             Click("Canvas/Panels/Main/Settings");
             Click("Canvas/Panels/Settings/DeleteData");
         }},
        {"Controls",
         [this] {
             Click("Canvas/Panels/Main/Settings");
             Click("Canvas/Panels/Settings/Controls");
         }},
        {"Developer",
         [this] {
             Click("Canvas/Panels/Main/Settings");
             Obj("Canvas/Panels/Developer")->SetActive(true);
             StepFrames(1);
         }},
    };
    const char* dir = std::getenv("HD_SHOT_DIR");
    const std::vector<std::string> allowed = {
        "HELIXDRIFT", "F11", "Esc", "Tab", "Dragon", "Systems", "Emerald", "Total", "Engine", "FOM", "Gelid",
        "Alloy", "Boy", "20th", "millenium",
        "x",  // the multiplier sign of the damage upgrade
        // key caps of the Controls panel
        "W", "A", "S", "D", "E", "Q", "P", "Space", "Enter", "X", "B", "Start"};
    for (const char* lang : {"en", "ru"}) {
        for (const auto& s : shots) {
            OpenMenu(lang);
            s.open();
            ASSERT_TRUE(Shown(s.panel)) << s.panel;
            size_t labels = 0;
            std::function<void(hd::GameObject&)> walk = [&](hd::GameObject& o) {
                if (!o.ActiveInHierarchy()) return;
                if (auto* t = o.GetComponent<hd::Text>(); t && !t->text.empty()) {
                    ++labels;
                    EXPECT_FALSE(world->Texts().Has(t->text)) << s.panel << " shows an id: " << t->text;
                    if (std::string(lang) == "ru") {
                        std::string word;
                        for (size_t i = 0; i <= t->text.size(); ++i) {
                            const char c = i < t->text.size() ? t->text[i] : ' ';
                            if (std::isalnum(static_cast<unsigned char>(c))) {
                                word += c;
                                continue;
                            }
                            bool latin = false;
                            for (char w : word) latin = latin || std::isalpha(static_cast<unsigned char>(w));
                            if (latin && std::find(allowed.begin(), allowed.end(), word) == allowed.end())
                                ADD_FAILURE() << s.panel << ": \"" << word << "\" in \"" << t->text << "\"";
                            word.clear();
                        }
                    }
                }
                for (auto* c : o.transform.Children()) walk(*c);
            };
            walk(*Obj("Canvas"));
            EXPECT_GT(labels, 5u) << s.panel;
            for (auto& l : world->Log().Lines())
                EXPECT_EQ(l.find("missing text id"), std::string::npos) << s.panel << ": " << l;
            if (dir) {
                hd::OffscreenTarget target;
                std::string error;
                ASSERT_TRUE(target.Create(540, 960, error)) << error;
                world->SetScreenSize({540, 960});
                hd::SdlRenderer renderer(target.Renderer());
                renderer.LoadContent(world->ContentDir());
                renderer.SetInterfaceColour(game::SavedKeys::InterfaceColour(*store));
                renderer.Draw(*world, hd::Letterbox{0, 0, 540, 960});
                const std::string path =
                    std::string(dir) + "/" + (s.file ? s.file : s.panel) + "-" + lang + ".png";
                EXPECT_TRUE(hd::SaveScreenshot(target.Renderer(), path, error)) << error;
            }
        }
    }
}

}  // namespace
