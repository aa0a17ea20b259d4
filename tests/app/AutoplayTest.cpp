/*
 * Checks the automatic player in small worlds built from JSON, and once by running the whole
 * program. Run asks the bot for an input frame, records it and steps the world with it, so a test
 * can judge both the finger's path and its effect. Small components close the loop by noting
 * clicks, turning drags into ship movement and flying a shot. SetUp has to come before anything is
 * spawned; tests with several cases call it again for each. The whole-program test reads its
 * result from the saved settings database instead.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "app/AutoplayInput.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

using namespace hd;
using game::AutoplayInput;

namespace {

// Records the buttons clicked through their bindings.
class ClickProbe : public Component {
public:
    // Kept in click order with duplicates, so the number of clicks can be compared with the number
    // of presses.
    std::vector<std::string> clicked;
    void Hit(const std::string& what) { clicked.push_back(what); }
    // The JSON binding "ClickProbe.Hit" is resolved by the name given here; ButtonJson passes the
    // button's own name as the argument.
    static void Describe(ClassBuilder<ClickProbe>& b) { b.Method("Hit", &ClickProbe::Hit); }
};

// Stands in for the game's control panel: a full-screen drag area that moves the ship by the
// drag's pixels, screen y down being world y down.
class DragFollow : public Component {
public:
    // At the default of about 33.3 px per unit, a drag of (100, 50) px moves the ship 3 units
    // right and 1.5 down. A larger value makes a slower control, as the finger has to travel
    // further for the same distance.
    float pixelsPerUnit = 50.0f / 1.5f;
    int drags = 0;
    unsigned PointerEvents() const override { return kHandlesDrag; }
    void OnDrag(const PointerEvent& e) override {
        ++drags;
        // Looked up on each drag; without a ship the drag is still counted but moves nothing.
        if (GameObject* ship = FindWithTag("Player"))
            ship->transform.Translate({e.delta.x / pixelsPerUnit, -e.delta.y / pixelsPerUnit, 0});
    }
    static void Describe(ClassBuilder<DragFollow>& b) {
        b.Field("pixelsPerUnit", &DragFollow::pixelsPerUnit);
    }
};

// Moves its object by a fixed step every frame, the way a shot flies.
class Fly : public Component {
public:
    Vec2 step{};
    // The step is per frame and not scaled by time, so a position follows from the frame count: at
    // 0.12 a frame, 6 units take 50 frames.
    void OnFrame() override { Tf().Translate({step.x, step.y, 0}); }
    static void Describe(ClassBuilder<Fly>& b) { b.Field("step", &Fly::step); }
};

class Autoplay : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // Registered here because the tests spawn JSON that names these classes.
        ClassRegistry::Get().Add<ClickProbe>("ClickProbe");
        ClassRegistry::Get().Add<DragFollow>("DragFollow");
        ClassRegistry::Get().Add<Fly>("Fly");
        // The camera shows 2 * 10 units over 960 px, which gives the 48 px. Half the width is then
        // 270 / 48 = 5.625 units, the limit of what is in view to either side.
        world->SetScreenSize({540, 960});  // 48 px per world unit, canvas scale 0.5
        SpawnJson(R"({"name": "Main Camera", "tag": "MainCamera", "camera": {"orthographicSize": 10}})");
    }

    // A drag panel over the whole window; the ship follows it at 'pixelsPerUnit'.
    DragFollow* AddControlPanel(float pixelsPerUnit = 50.0f / 1.5f) {
        // Sizes are in reference units: 1080 x 1920 at scale 0.5 is the 540 x 960 px window.
        GameObject* c = SpawnJson(R"({"name": "Canvas", "canvas": {}, "children": [
            {"name": "Panel", "rect": {"size": [1080, 1920]}, "components": [{"class": "DragFollow"}]}]})");
        auto* d = c->FindChild("Panel")->GetComponent<DragFollow>();
        d->pixelsPerUnit = pixelsPerUnit;
        return d;
    }
    GameObject* AddShip(Vec3 at) {
        return SpawnJson(R"({"name": "Ship", "tag": "Player", "sprite": {"shape": "s", "size": [1.3, 1.3]}})",
                         at);
    }
    GameObject* AddEnemy(Vec3 at) {
        return SpawnJson(R"({"name": "Enemy", "tag": "Enemy", "sprite": {"shape": "s", "size": [1.2, 1.2]}})",
                         at);
    }

    // Runs the bot on the world for n frames and keeps what it sent.
    void Run(AutoplayInput& bot, int n) {
        // The bot is asked before the step, so it decides on the world as the previous step left
        // it. Frames pile up across calls, which lets a test run one frame at a time and still
        // look at the whole sequence.
        for (int i = 0; i < n; ++i) {
            frames.push_back(bot.Next(1.0 / 60.0));
            world->Step(frames.back(), 1.0 / 60.0);
        }
    }
    // Picks the frames on which the finger goes down, so a long hold counts once.
    std::vector<InputFrame> Presses() const {
        std::vector<InputFrame> out;
        for (const InputFrame& f : frames)
            if (f.pressed) out.push_back(f);
        return out;
    }

    std::vector<InputFrame> frames;
};

// Buttons of a menu, with labels in child objects as the scenes draw them.
std::string ButtonJson(const std::string& name, const std::string& label, Vec2 at, bool active = true,
                       bool labelShown = true) {
    // The name goes into the binding's argument and the label into the child's text, so a case can
    // set one against the other. Both are pasted in unescaped and must hold no quotes or
    // backslashes.
    return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "rect": {"anchoredPosition": [)" + std::to_string(at.x) + ", " + std::to_string(at.y) +
           R"(], "size": [420, 110]}, "button": {"onClick": [{"target": "#Probe", "call": "ClickProbe.Hit", "arg": ")" +
           name + R"("}]}, "children": [{"name": "Label", "active": )" + (labelShown ? "true" : "false") +
           R"(, "rect": {"size": [420, 110]}, "text": {"text": ")" + label + R"("}}]})";
}

// Each case puts its buttons on one canvas, runs the bot for 90 frames and compares the clicks
// with the name wanted. The labels show the matching rule: " next  level " counts, so case and
// extra spaces do not matter, while "Next levels" does not, so the whole label has to match.
TEST_F(Autoplay, PressesTheVisibleButtonByItsLabel) {
    struct Case {
        const char* what;
        std::vector<std::string> buttons;
        std::string wanted;  // empty: nothing may be pressed
    };
    // Two cases rest on the layout. An offset of 2000 units is 1000 px, far beyond the 270 px from
    // the middle to the edge. In the last case MENU is the later sibling and so on top; at 20
    // units up and 110 tall it spans -35 to 75 and covers RETRY's centre at 0.
    const std::vector<Case> cases = {
        {"next level before the menu",
         {ButtonJson("Menu", "MENU", {0, 300}), ButtonJson("Next", " next  level ", {0, -300})},
         "Next"},
        {"retry over play",
         {ButtonJson("Play", "PLAY", {0, 300}), ButtonJson("Retry", "RETRY", {0, -300})},
         "Retry"},
        {"a hidden panel's button is not there",
         {ButtonJson("Retry", "RETRY", {0, 0}, false), ButtonJson("Play", "Play", {0, 400})},
         "Play"},
        {"off the screen", {ButtonJson("Retry", "RETRY", {2000, 0})}, ""},
        {"known by its words, not its name", {ButtonJson("Retry", "MENU", {0, 0})}, ""},
        {"words that only begin the same", {ButtonJson("Next", "Next levels", {0, 0})}, ""},
        {"words not shown", {ButtonJson("Retry", "RETRY", {0, 0}, true, false)}, ""},
        {"drawn under another button",
         {ButtonJson("Retry", "RETRY", {0, 0}), ButtonJson("Menu", "MENU", {0, 20})},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // SetUp does not empty this list, so a case would otherwise see the presses of the one
        // before.
        frames.clear();
        std::string children = R"({"name": "Probe", "components": [{"class": "ClickProbe"}]})";
        for (const std::string& b : c.buttons) children += ", " + b;
        GameObject* ui = SpawnJson(R"({"name": "Canvas", "canvas": {}, "children": [)" + children + "]}");
        AutoplayInput bot(*world, 7);
        Run(bot, 90);

        auto* probe = ui->FindChild("Probe")->GetComponent<ClickProbe>();
        if (c.wanted.empty()) {
            EXPECT_TRUE(Presses().empty());
            EXPECT_TRUE(probe->clicked.empty());
            continue;
        }
        // The next check builds a list of the same length to compare with, and two empty lists
        // would be equal, so an empty one has to fail here.
        ASSERT_FALSE(probe->clicked.empty());
        EXPECT_EQ(probe->clicked, std::vector<std::string>(probe->clicked.size(), c.wanted));
        std::vector<InputFrame> presses = Presses();
        EXPECT_EQ(presses.size(), probe->clicked.size());
        Vec2 centre = ui->FindChild(c.wanted)->GetComponent<RectTransform>()->ScreenRect().Center();
        auto down = std::find_if(frames.begin(), frames.end(), [](const InputFrame& f) { return f.pressed; });
        ASSERT_NE(down, frames.end());
        EXPECT_EQ(down->position, centre);
        ASSERT_NE(down + 1, frames.end());
        EXPECT_TRUE(down[1].released) << "up the next frame";
        EXPECT_EQ(down[1].position, centre) << "without moving";
        EXPECT_EQ(down[1].delta, Vec2{});
        // A button still there (nothing loaded) is pressed again, but not before half a second.
        auto again = std::find_if(down + 1, frames.end(), [](const InputFrame& f) { return f.pressed; });
        // At 60 frames a second the half second is 30 frames. The run may end without a second
        // press, which is no error.
        if (again != frames.end()) {
            EXPECT_GE(again - down, 30);
        }
    }
}

TEST_F(Autoplay, PlayButtonWithoutWordsIsKnownByWhatItStarts) {
    GameObject* ui = SpawnJson(R"({"name": "Canvas", "canvas": {}, "children": [
        {"name": "Start", "rect": {"anchoredPosition": [0, -200], "size": [500, 140]}, "button": {}}]})");
    GameObject* start = ui->FindChild("Start");
    // With no text child, the LoadLevel binding and its argument 1 are what the bot has to go by.
    // Start has no BtnMethods component, so the click loads nothing and leaves a log line, which
    // the last check uses as proof.
    ArgValue one;
    one.kind = ArgValue::Kind::Number;
    one.number = 1;
    start->GetComponent<hd::Button>()->onClick.push_back(
        {Ref<GameObject>(start), "BtnMethods.LoadLevel", one});
    AutoplayInput bot(*world, 7);
    Run(bot, 40);
    ASSERT_EQ(Presses().size(), 1u);
    EXPECT_EQ(Presses()[0].position, start->GetComponent<RectTransform>()->ScreenRect().Center());
    EXPECT_TRUE(Logged("binding BtnMethods.LoadLevel: no such component on Start")) << "the click reached it";
}

TEST_F(Autoplay, WaitsForASlidingPanelToComeToRest) {
    GameObject* ui = SpawnJson(R"({"name": "Canvas", "canvas": {}, "children": [
        {"name": "Probe", "components": [{"class": "ClickProbe"}]},)" +
                               ButtonJson("Next", "NEXT LEVEL", {900, 0}) + "]}");
    auto* rect = ui->FindChild("Next")->GetComponent<RectTransform>();
    AutoplayInput bot(*world, 3);
    // Slides in by 20 reference units a frame, like the victory panel, and stops at the middle.
    for (int i = 0; i < 45; ++i) {
        // 900 / 20 = 45 frames bring the button to exactly 0. Each step is 10 px on the screen, so
        // a press made during the slide would miss the final centre checked below.
        rect->anchoredPosition.x = std::max(0.0f, rect->anchoredPosition.x - 20);
        Run(bot, 1);
    }
    // Long enough to see the button at rest and press it, yet shorter than the 30 frames that have
    // to pass before a second press.
    Run(bot, 20);
    ASSERT_EQ(Presses().size(), 1u);
    EXPECT_EQ(Presses()[0].position, rect->ScreenRect().Center());
    EXPECT_EQ(ui->FindChild("Probe")->GetComponent<ClickProbe>()->clicked, std::vector<std::string>{"Next"});
}

TEST_F(Autoplay, HoldsToFireAndLinesUpUnderTheNearestEnemyInView) {
    // Pixels per world unit of the control: sensitivity 1, 2 and 0.1 of the settings.
    for (float pixelsPerUnit : {50 / 1.5f, 50 / 2.5f, 50 / 0.6f}) {
        SCOPED_TRACE(pixelsPerUnit);
        SetUp();
        frames.clear();
        DragFollow* panel = AddControlPanel(pixelsPerUnit);
        GameObject* ship = AddShip({0, -6, 0});
        AddEnemy({3, 6, 0});
        // Its right edge is at -6.8 + 0.6 = -6.2, outside the 5.625 units in view.
        AddEnemy({-6.8f, -4, 0});  // nearer, but off the left edge of the screen
        AutoplayInput bot(*world, 11);
        // Tracked on each frame, as the end position alone would hide an overshoot that was
        // corrected later.
        float farthest = 0;
        for (int i = 0; i < 240; ++i) {
            Run(bot, 1);
            farthest = std::max(farthest, ship->transform.Position().x);
        }
        EXPECT_GT(panel->drags, 0);
        EXPECT_NEAR(ship->transform.Position().x, 3.0f, 0.5f);
        EXPECT_LT(farthest, 3.0f + 0.9f) << "no wide overshoot, whatever the control's sensitivity";
        EXPECT_LT(ship->transform.Position().y, -10.0f / 3) << "in the lower third";
        int held = 0;
        for (const InputFrame& f : frames) {
            // Adds 0 or 1, so the sum is the number of frames with the finger down; asking for
            // more than 200 of 240 leaves room for short lifts.
            held += f.held;
            EXPECT_LE(f.delta.Length(), AutoplayInput::Style{}.maxStepPixels + 1.5f)
                << "a finger, not a jump";
        }
        EXPECT_GT(held, 200) << "the gun fires while the screen is held";
    }
}

TEST_F(Autoplay, StepsAsideFromAShotAboutToHitOnceItHasSeenIt) {
    for (float overlook : {0.0f, 1.0f}) {
        SCOPED_TRACE(overlook);
        SetUp();
        AddControlPanel();
        GameObject* ship = AddShip({0, -6, 0});
        AddEnemy({0, 7, 0});  // lining up under it would keep the ship in the shot's way
        // It starts 6 units above the ship and 0.2 to the side, and is level with the ship's
        // starting height after 50 frames. The other 40 give the bot time to come back under the
        // enemy.
        GameObject* shot =
            SpawnJson(R"({"name": "Shot", "tag": "EnemyBullet", "sprite": {"shape": "s", "size": [0.4, 0.4]},
            "components": [{"class": "Fly", "step": [0, -0.12]}]})",
                      {0.2f, 0, 0});
        AutoplayInput::Style style;
        // The two runs differ in this value alone. At 0 the ship has to dodge and at 1 it has to
        // be hit, which shows that the dodge comes from noticing the shot and not from chance
        // movement.
        style.overlook = overlook;
        style.overlookPerShot = 0;
        AutoplayInput bot(*world, 5, style);
        float closest = 1e9f;
        for (int i = 0; i < 90; ++i) {
            Run(bot, 1);
            closest = std::min(closest, Distance(ship->transform.Position(), shot->transform.Position()));
        }
        if (overlook == 0) {
            EXPECT_GT(closest, 0.52f + 0.16f) << "the drawn ship and shot never touch";
            EXPECT_NEAR(ship->transform.Position().x, 0.0f, 0.6f)
                << "and back under the enemy once it has passed";
        } else {
            EXPECT_LT(closest, 0.52f + 0.16f) << "a shot it never noticed goes through";
        }
    }
}

TEST_F(Autoplay, SweepsPastAnEnemyThatWillNotDie) {
    AddControlPanel();
    GameObject* ship = AddShip({0, -6, 0});
    AddEnemy({0, 6, 0});
    AutoplayInput::Style style;
    style.sweepAfter = 3;
    AutoplayInput bot(*world, 9, style);
    float left = 0, right = 0;
    // 170 frames are about 2.8 s, just short of the 3 s set in sweepAfter.
    for (int i = 0; i < 170; ++i) {
        Run(bot, 1);
        float x = ship->transform.Position().x;
        left = std::min(left, x), right = std::max(right, x);
    }
    EXPECT_LT(right - left, 1.0f) << "under it while the shots may still tell";
    // Another 4 s carry the run well past that limit. The extremes go on from the first part, and
    // both sides have to be reached, so drifting off one way is not enough.
    for (int i = 0; i < 240; ++i) {
        Run(bot, 1);
        float x = ship->transform.Position().x;
        left = std::min(left, x), right = std::max(right, x);
    }
    EXPECT_LT(left, -3.0f);
    EXPECT_GT(right, 3.0f);
}

TEST_F(Autoplay, KeepsThePointerInsideTheWindowWithoutMovingTheShipToGetBack) {
    // A slow control: the finger has to travel three times as far as the ship.
    AddControlPanel(100);
    // From -4 to 4.5 is 8.5 units, which at 100 px per unit takes 850 px of finger travel. The
    // window is 540 px wide, so one drag cannot do it and the bot has to lift and start again.
    GameObject* ship = AddShip({-4, -6, 0});
    AddEnemy({4.5f, 6, 0});
    AutoplayInput bot(*world, 2);
    Run(bot, 400);

    const float margin = AutoplayInput::Style{}.edgeMargin;
    for (const InputFrame& f : frames) {
        EXPECT_GE(f.position.x, 540 * margin - 0.5f);
        EXPECT_LE(f.position.x, 540 * (1 - margin) + 0.5f);
        EXPECT_GE(f.position.y, 960 * margin - 0.5f);
        EXPECT_LE(f.position.y, 960 * (1 - margin) + 0.5f);
    }
    // Lifted near the edge and put down again in the middle.
    bool recentred = false;
    // The frame before the press has to lie right of x = 400, so that an ordinary first press in
    // the middle does not pass for a return from the edge.
    for (size_t i = 1; i < frames.size(); ++i)
        if (frames[i].pressed && frames[i].position == Vec2{270, 480} && frames[i - 1].position.x > 400)
            recentred = true;
    EXPECT_TRUE(recentred);
    EXPECT_NEAR(ship->transform.Position().x, 4.5f, 0.5f) << "and still got there";
}

TEST_F(Autoplay, LiftsNowAndThenAndPlaysTheSameForTheSameSeed) {
    // Rebuilds the world and returns a copy of the frames, so the seed is what differs between the
    // runs.
    auto play = [&](uint64_t seed) {
        SetUp();
        frames.clear();
        AddControlPanel();
        AddShip({0, -6, 0});
        AddEnemy({-2, 5, 0});
        AutoplayInput bot(*world, seed);
        Run(bot, 1500);
        return frames;
    };
    std::vector<InputFrame> a = play(21), b = play(21), c = play(22);
    auto same = [](const std::vector<InputFrame>& x, const std::vector<InputFrame>& y) {
        for (size_t i = 0; i < x.size(); ++i)
            if (x[i].held != y[i].held || x[i].position != y[i].position) return false;
        return x.size() == y.size();
    };
    EXPECT_TRUE(same(a, b));
    EXPECT_FALSE(same(a, c)) << "the seed drives the bot's own choices";
    int lifts = 0;
    for (size_t i = 1; i < a.size(); ++i) {
        if (!a[i].released) continue;
        ++lifts;
        EXPECT_EQ(a[i].delta, Vec2{}) << "lifted where it was";
    }
    EXPECT_GE(lifts, 2) << "25 s of play";
}

// The whole program: a fresh save past the first encounter, fifteen minutes of frames at the
// level scene. The bot has to clear a few levels and bring money home.
class AutoplayRun : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name back into the array, so this has to be a writable buffer.
        // If it fails, dir stays empty and the check below stops the test before a command is run
        // with an empty path.
        char tmpl[] = "/tmp/hd-autoplay-XXXXXX";
        if (const char* p = ::mkdtemp(tmpl)) dir = p;
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override {
        // With an error code passed in, remove_all reports a failed removal there and does not
        // throw, so cleaning up cannot fail the test.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Returns the status from system, which is 0 when the program ended normally with exit code 0.
    // Its output is thrown away, so a test has to judge by this status and the settings database.
    int Helixdrift(const std::string& args) {
        std::string cmd = std::string("'") + HD_HELIXDRIFT_BIN + "' --headless --save-dir '" + dir + "' " +
                          args + " > /dev/null 2>&1";
        return std::system(cmd.c_str());
    }
    // Prepares one statement on the save's database and takes a single step. Without out, either a
    // finished statement or a row is success. With out there must be a row, whose first column is
    // read as an integer; a missing key gives false and leaves the caller's value as it was. The
    // open has no create flag, so a database not yet written is an error too.
    bool Sql(const std::string& sql, int* out = nullptr) {
        sqlite3* db = nullptr;
        bool ok =
            sqlite3_open_v2((dir + "/settings.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
        sqlite3_stmt* s = nullptr;
        ok = ok && sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK;
        int rc = ok ? sqlite3_step(s) : SQLITE_ERROR;
        ok = ok && (rc == SQLITE_DONE || rc == SQLITE_ROW);
        if (ok && out) {
            ok = rc == SQLITE_ROW;
            if (ok) *out = sqlite3_column_int(s, 0);
        }
        // Reached on failure as well: finalize accepts null, and a handle from a failed open still
        // has to be closed. The statement goes first, since close refuses while one is unfinished.
        sqlite3_finalize(s);
        sqlite3_close(db);
        return ok;
    }
    std::string dir;
};

TEST_F(AutoplayRun, ClearsSeveralLevelsInFifteenMinutes) {
    // This short run has to come first, as an UPDATE can change only rows that already exist.
    ASSERT_EQ(Helixdrift("--scene 0 --frames 1"), 0) << "the menu writes the first-start keys";
    ASSERT_TRUE(Sql("UPDATE prefs SET value = 1 WHERE key = 'Meeting'"));
    // Without buying, so what it earned is still in the balance.
    ASSERT_EQ(Helixdrift("--autoplay --autoplay-no-shop --scene 1 --seed 1 --seconds 900"), 0);
    int level = 0, money = 0;
    ASSERT_TRUE(Sql("SELECT value FROM prefs WHERE key = 'LevelIndex'", &level));
    ASSERT_TRUE(Sql("SELECT value FROM prefs WHERE key = 'TotalMoney'", &money));
    EXPECT_GE(level, 4);
    EXPECT_GT(money, 70);
}

}  // namespace

TEST_F(Autoplay, LinesUpOnlyUnderEnemiesThatAreThere) {
    AddControlPanel();
    GameObject* ship = AddShip({0, -6, 0});
    AddEnemy({4, 6, 0});
    AddEnemy({-1, 5, 0})->SetActive(false);  // nearer, but switched off: still on the tag's list
    GameObject* doomed = AddEnemy({-2, 5, 0});
    AutoplayInput bot(*world, 11);
    // For this half second the doomed enemy is the nearest active one, so the bot may already be
    // heading for -2 when it goes. The remaining 3.5 s are for turning round and reaching the one
    // at 4.
    Run(bot, 30);
    world->Destroy(doomed);
    Run(bot, 210);
    EXPECT_NEAR(ship->transform.Position().x, 4.0f, 0.5f);
}

TEST_F(Autoplay, UsesTheAbilityButtonThatWouldTakeThePressOnlyWhenItsRingIsFull) {
    struct Case {
        const char* what;
        bool firstCovered;
        float firstRing, secondRing;
        const char* pressed;  // null: no ability press
    };
    const Case cases[] = {
        {"the first ready", false, 1, 1, "First"},
        {"the first not ready decides, though the second is", false, 0.5f, 1, nullptr},
        {"the first covered: the second", true, 0.5f, 1, "Second"},
        {"the first covered, the second not ready", true, 1, 0.5f, nullptr},
    };
    // Builds a button without a label: its binding names UseActivation.Use, and the fill of a
    // child image stands for the reload, 1 being full. Probe has no such component, so a press
    // changes nothing and the ring keeps its fill for the whole run.
    auto ability = [](const char* name, float x, float ring) {
        return std::string(R"({"name": ")") + name + R"(", "rect": {"anchoredPosition": [)" +
               std::to_string(x) +
               R"(, -700], "size": [160, 160]}, "button": {"onClick": [{"target": "#Probe", "call": "UseActivation.Use"}]},
               "children": [{"name": "Ring", "rect": {"size": [160, 160]},
               "image": {"fillMethod": "radial", "fillAmount": )" +
               std::to_string(ring) + "}}]}";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        frames.clear();
        AddControlPanel();
        AddShip({0, -6, 0});
        AddEnemy({0, 5, 0});
        std::string children = R"({"name": "Probe", "components": [{"class": "ClickProbe"}]}, )" +
                               ability("First", -300, c.firstRing) + ", " +
                               ability("Second", 300, c.secondRing);
        // Added last and so drawn on top; at 200 x 200 it hides the 160 x 160 First completely.
        // Being a button itself, it would take a press aimed there.
        if (c.firstCovered)
            children += R"(, {"name": "Cover", "rect": {"anchoredPosition": [-300, -700], "size": [200, 200]},
                "button": {}})";
        GameObject* ui = SpawnJson(R"({"name": "Canvas", "canvas": {}, "children": [)" + children + "]}");
        AutoplayInput bot(*world, 3);
        Run(bot, 240);
        // The bot also presses to steer, so only a press exactly on a button's centre counts. The
        // centres are at x = 120 and 420 px, too far apart to be confused.
        std::vector<Vec2> onButtons;
        for (const InputFrame& f : Presses())
            for (const char* name : {"First", "Second"})
                if (f.position == ui->FindChild(name)->GetComponent<RectTransform>()->ScreenRect().Center())
                    onButtons.push_back(f.position);
        if (!c.pressed) {
            EXPECT_TRUE(onButtons.empty());
            continue;
        }
        ASSERT_FALSE(onButtons.empty());
        EXPECT_EQ(onButtons.front(),
                  ui->FindChild(c.pressed)->GetComponent<RectTransform>()->ScreenRect().Center());
    }
}

TEST_F(Autoplay, FindsAButtonMadeAfterItsFirstLookAndNotOneGoneSince) {
    auto menu = [&](const std::string& button) {
        return SpawnJson(R"({"name": "Canvas", "canvas": {}, "children": [
            {"name": "Probe", "components": [{"class": "ClickProbe"}]}, )" +
                         button + "]}");
    };
    AutoplayInput bot(*world, 7);
    Run(bot, 60);
    GameObject* gone = menu(ButtonJson("Play", "PLAY", {0, 300}));
    // One frame lets the bot see PLAY before its menu is destroyed. A bot that held on to what it
    // had found would then be using an object that no longer exists.
    Run(bot, 1);
    world->Destroy(gone);
    Run(bot, 60);
    GameObject* ui = menu(ButtonJson("Retry", "RETRY", {0, -300}));
    Run(bot, 240);
    const std::vector<std::string>& clicked = ui->FindChild("Probe")->GetComponent<ClickProbe>()->clicked;
    ASSERT_FALSE(clicked.empty());
    EXPECT_EQ(clicked, std::vector<std::string>(clicked.size(), "Retry"));
    const Vec2 retry = ui->FindChild("Retry")->GetComponent<RectTransform>()->ScreenRect().Center();
    // Looks at the whole run, the time of the first menu included. PLAY's centre was at y = 330 px
    // and RETRY's is at 630, so a late press on the old place would show.
    for (const InputFrame& f : Presses()) EXPECT_EQ(f.position, retry);
}
