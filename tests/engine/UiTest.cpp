/*
 * Tests the UI and the recording and replay of input by feeding scripted frames in and checking
 * what comes out. The UI tests spawn a canvas from JSON, queue presses, moves and releases, step
 * the world so the frames are used up, and read what a probe component has logged. The canvas must
 * be spawned before anything is looked up in it, and queued input does nothing until frames are
 * stepped. The fit and fill tests call the layout maths directly. The replay tests write a file
 * through a recorder wrapped round a script, or hand text to the parser, and compare frames,
 * screens, hashes and errors.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/ReplayInput.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using namespace hd;

namespace {

// Writes down every pointer event it gets and every bound call made on it.
class UiProbe : public Component {
public:
    // In these scenes 1 asks for the press, 2 for drags and 4 for the click, so 5 means press and
    // click. The JSON sets it; at 0 the probe asks for no pointer event and serves only as a
    // target for bound calls.
    int handles = 0;  // PointerEventBits

    std::vector<std::string> events;
    int lastInt = 0;
    float lastFloat = 0;
    std::string lastText;
    GameObject* lastObject = nullptr;
    std::vector<float> floats;

    unsigned PointerEvents() const override { return static_cast<unsigned>(handles); }
    void OnPointerDown(const PointerEvent&) override { events.push_back("down"); }
    void OnClick(const PointerEvent&) override { events.push_back("click"); }
    void OnDragBegin(const PointerEvent&) override { events.push_back("begin"); }
    void OnDrag(const PointerEvent& e) override {
        // The cast drops fractions, so 6.9 would log as 6; the drags checked through this log move
        // by whole pixels.
        events.push_back("drag " + std::to_string(static_cast<int>(e.delta.x)) + "," +
                         std::to_string(static_cast<int>(e.delta.y)));
    }
    void OnDragEnd(const PointerEvent&) override { events.push_back("end"); }

    void TakeInt(int v) { lastInt = v; }
    void TakeFloat(float v) {
        lastFloat = v;
        // Keeps repeats too, so a test can tell one call from two with the same value.
        floats.push_back(v);
    }
    void TakeText(const std::string& s) { lastText = s; }
    void TakeObject(GameObject* o) { lastObject = o; }

    static void Describe(ClassBuilder<UiProbe>& b) {
        b.Field("handles", &UiProbe::handles);
        // Bindings in JSON find these by text, as in "UiProbe.TakeInt", so a method renamed here
        // must be renamed in the scenes too.
        b.Method("TakeInt", &UiProbe::TakeInt)
            .Method("TakeFloat", &UiProbe::TakeFloat)
            .Method("TakeText", &UiProbe::TakeText)
            .Method("TakeObject", &UiProbe::TakeObject);
    }
};

class Ui : public TestWorld {
protected:
    // The base set-up comes first, as world is used right after it. The probe class must be
    // registered before a scene that names it is spawned, and the pixel numbers in the tests count
    // on this screen size unless a test sets its own.
    void SetUp() override {
        TestWorld::SetUp();
        ClassRegistry::Get().Add<UiProbe>("UiProbe");
        world->SetScreenSize({540, 960});  // canvas scale 0.5, no bars
    }
    // Remembers the root that At, Probe and CentreOf start from, so it has to run before them.
    void SpawnUi(const std::string& json) { ui = SpawnJson(json); }
    // Objects below the spawned canvas by relative path.
    GameObject* At(const char* path) { return ui->FindChild(path); }
    UiProbe* Probe(const char* path) { return At(path)->GetComponent<UiProbe>(); }
    // Window pixel at the centre of an element.
    Vec2 CentreOf(const char* path) { return At(path)->GetComponent<RectTransform>()->ScreenRect().Center(); }

    GameObject* ui = nullptr;
    // Queues a press and a release at the same point, one frame each, and steps both, so the tap
    // is over when this returns.
    void Tap(Vec2 p) {
        input.Press(p);
        input.Release();
        StepFrames(2);
    }
};

// handles: 2 = drag, 4 = click. The panel covers the left half of the window (x 0..270 px).
constexpr const char* kPanel = R"({"name": "Canvas", "canvas": {}, "children": [
    {"name": "Panel", "rect": {"anchor": [0.25, 0.5], "size": [540, 1920]},
     "components": [{"class": "UiProbe", "handles": 6}]}]})";

// The pointer goes from 100 to 103, 106, 106 again and 300. At 106 it is 6 px from the press, so
// the drag begins and its first delta covers the whole 6 px. The repeat gives no event. The last
// move gives 300 - 106 = 194 across and 90 - 100 = -10, still sent to the panel though 300 is
// outside it.
TEST_F(Ui, DragBeginsAtFourPixelsDeltasAddUpAndEndComesOutsideTheElement) {
    SpawnUi(kPanel);
    input.Press({100, 100});
    for (Vec2 p : {Vec2{103, 100}, Vec2{106, 100}, Vec2{106, 100}, Vec2{300, 90}}) input.Hold(p, 1);
    input.Release();
    StepFrames(2);
    EXPECT_TRUE(Probe("Panel")->events.empty()) << "3 px is not a drag yet";
    StepFrames(4);
    std::vector<std::string> want = {"begin", "drag 6,0", "drag 194,-10", "end"};
    EXPECT_EQ(Probe("Panel")->events, want);  // no click after a drag, none for a still frame
    EXPECT_FALSE(world->Events().IsPressed());
}

TEST_F(Ui, SmallMovementIsAClickNotADrag) {
    SpawnUi(kPanel);
    // Two steps of (1, 1) add up to less than the 4 px a drag takes. The log has no "down" because
    // handles 6 lacks bit 1.
    input.Drag({100, 100}, {1, 1}, 2);  // 2.8 px
    StepFrames(4);
    EXPECT_EQ(Probe("Panel")->events, std::vector<std::string>{"click"});
}

// Both elements fill the screen and ask for drags, so Under would start logging if a new target
// were looked for once Over is gone. Over has to be mid-drag when it is destroyed, which the check
// of its log makes sure of.
TEST_F(Ui, DragTargetDestroyedMidDragGetsNothingMoreAndNothingElseTakesOver) {
    SpawnUi(R"({"name": "Canvas", "canvas": {}, "children": [
        {"name": "Under", "rect": {"size": [1080, 1920]}, "components": [{"class": "UiProbe", "handles": 2}]},
        {"name": "Over", "rect": {"size": [1080, 1920]}, "components": [{"class": "UiProbe", "handles": 2}]}]})");
    input.Press({100, 100});
    input.Hold({110, 100}, 1);
    StepFrames(2);
    EXPECT_EQ(Probe("Over")->events, (std::vector<std::string>{"begin", "drag 10,0"}));
    world->Destroy(At("Over"));
    // The pointer moves 20 px further and is then released, so both a drag and an end event could
    // reach the wrong element. The press must be cleared even with no target left.
    input.Hold({130, 100}, 2);
    input.Release();
    StepFrames(4);
    EXPECT_EQ(At("Over"), nullptr);
    EXPECT_TRUE(Probe("Under")->events.empty());
    EXPECT_FALSE(world->Events().IsPressed());
}

TEST_F(Ui, TopmostHitElementThatHandlesThePressGetsIt) {
    // Later in pre-order is on top. Shield is on top of B but is no raycast target; Cover is on
    // top of everything but handles nothing; Hidden handles presses but is inactive.
    SpawnUi(R"({"name": "Canvas", "canvas": {}, "children": [
        {"name": "A", "rect": {"anchoredPosition": [-100, 0], "size": [400, 400]},
         "components": [{"class": "UiProbe", "handles": 1}]},
        {"name": "B", "rect": {"anchoredPosition": [100, 0], "size": [400, 400]},
         "components": [{"class": "UiProbe", "handles": 1}],
         "children": [{"name": "Shield", "rect": {"size": [1000, 1000]}, "image": {"raycastTarget": false},
                       "components": [{"class": "UiProbe", "handles": 1}]}]},
        {"name": "Cover", "rect": {"size": [1080, 1920]}, "image": {}},
        {"name": "Hidden", "active": false, "rect": {"size": [1080, 1920]},
         "components": [{"class": "UiProbe", "handles": 1}]}]})");
    // Both A and B hold this point, and B wins as the later sibling. Shield, 500 px square around
    // B's centre, lies over both taps, so its empty log shows that raycastTarget false takes it
    // out although its probe asks for presses.
    Tap({300, 480});  // A spans x 170..370 px, B 270..470 px
    Tap({200, 480});  // A only
    EXPECT_EQ(Probe("A")->events, std::vector<std::string>{"down"});
    EXPECT_EQ(Probe("B")->events, std::vector<std::string>{"down"});
    EXPECT_TRUE(Probe("B/Shield")->events.empty());
    EXPECT_TRUE(Probe("Hidden")->events.empty());
}

TEST_F(Ui, BlockerTakesPressesOverItsAreaButNotFromItsOwnControls) {
    SpawnUi(R"({"name": "Canvas", "canvas": {}, "children": [
        {"name": "Under", "rect": {"size": [1080, 1920]}, "components": [{"class": "UiProbe", "handles": 5}]},
        {"name": "Panel", "rect": {"anchoredPosition": [0, 480], "size": [1080, 960]},
         "components": [{"class": "PointerBlocker"}],
         "children": [{"name": "Own", "rect": {"size": [200, 200]}, "components": [{"class": "UiProbe", "handles": 5}]}]}]})");
    // The panel fills the upper half of the window, y 0..480 px, as its centre is 480 units above
    // the middle and it is 960 units high. The first two taps land on it, so Under's one press and
    // click come from the tap at y 900.
    Tap(CentreOf("Panel/Own"));
    Tap({100, 100});  // the panel, away from its control
    Tap({100, 900});  // below the panel
    EXPECT_EQ(Probe("Panel/Own")->events, (std::vector<std::string>{"down", "click"}));
    EXPECT_EQ(Probe("Under")->events, (std::vector<std::string>{"down", "click"}));
}

TEST_F(Ui, ElementRectsFollowParentsAnchorsPivotsAndScale) {
    SpawnUi(R"({"name": "Canvas", "canvas": {}, "children": [
        {"name": "P", "scale": [2, 2], "rect": {"size": [400, 200]}, "children": [
            {"name": "C", "rect": {"anchor": [1, 1], "pivot": [1, 1], "anchoredPosition": [-10, 0], "size": [100, 50]}}]}]})");
    auto* c = At("P/C")->GetComponent<RectTransform>();
    // P spans 140..940 x 760..1160; C hangs from P's top-right corner, 10 units (20 scaled) in.
    EXPECT_EQ(c->ReferenceRect(), (Rect{{720, 1060}, {200, 100}}));
    // Reference y goes up and window y goes down, so the top edge at 1060 + 100 = 1160 becomes
    // (1920 - 1160) * 0.5 = 380.
    EXPECT_EQ(c->ScreenRect(), (Rect{{360, 380}, {100, 50}}));
    EXPECT_TRUE(c->ContainsScreenPoint({400, 400}));
    EXPECT_FALSE(c->ContainsScreenPoint({400, 440}));
}

// The search for the elements under a point makes each frame from its parent's on the way down:
// it must find exactly the elements whose own rectangles, made from the root, hold the point.
TEST_F(Ui, ElementsAtAPointAreThoseWhoseRectsHoldItThroughNestedFrames) {
    // Mixes cases that frames passed down from parents could get wrong: Plain scales but has no
    // rect, Inner is a canvas within a canvas, Off is inactive, M mirrors with a negative scale,
    // and Glass is large but no raycast target.
    SpawnUi(R"({"name": "Canvas", "canvas": {}, "children": [
        {"name": "P", "scale": [2, 2], "rect": {"anchor": [0.3, 0.6], "size": [400, 200]}, "children": [
            {"name": "Plain", "scale": [3, 3], "children": [
                {"name": "C", "rect": {"anchor": [1, 1], "pivot": [1, 1], "anchoredPosition": [-10, 0], "size": [100, 50]}}]},
            {"name": "Inner", "canvas": {}, "rect": {"size": [10, 10]}, "children": [
                {"name": "D", "rect": {"anchor": [0, 0], "pivot": [0, 0], "size": [300, 300]}}]},
            {"name": "Off", "active": false, "rect": {"size": [2000, 2000]}}]},
        {"name": "M", "scale": [-1, 0.5], "rect": {"anchoredPosition": [50, -300], "size": [500, 400]}, "children": [
            {"name": "E", "rect": {"anchor": [0, 1], "size": [120, 90]}, "image": {}},
            {"name": "Glass", "rect": {"size": [800, 800]}, "image": {"raycastTarget": false}}]}]})");
    // Parents before children, siblings in order, so from bottom to top. Read backwards below, it
    // gives the topmost element first, the order ElementsAt must return, as the two vectors are
    // compared element by element.
    std::vector<GameObject*> preorder;
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        preorder.push_back(&o);
        for (GameObject* c : o.transform.Children()) walk(*c);
    };
    walk(*ui);
    int hits = 0;
    for (float x = 5; x < 540; x += 20)
        for (float y = 5; y < 960; y += 20) {
            std::vector<GameObject*> want;
            for (auto it = preorder.rbegin(); it != preorder.rend(); ++it) {
                GameObject* o = *it;
                auto* rt = o->GetComponent<RectTransform>();
                auto* img = o->GetComponent<Image>();
                if (o->ActiveInHierarchy() && rt && (!img || img->raycastTarget) &&
                    rt->ContainsScreenPoint({x, y}))
                    want.push_back(o);
            }
            hits += static_cast<int>(want.size());
            // Stops at the first mismatch, where an EXPECT could repeat it for up to 27 * 48 =
            // 1296 points.
            ASSERT_EQ(world->Events().ElementsAt({x, y}), want) << x << "," << y;
        }
    // Two empty lists are equal as well, so without this the loop would pass on a scene where
    // nothing is hit.
    EXPECT_GT(hits, 1000);  // the points fell on elements, nested ones among them
}

// The scale is the smaller of width / 1080 and height / 1920, and the offset is half of what is
// left over. For 1920 x 1080 the scale is 1080 / 1920 = 0.5625, the area is 607.5 px wide, and
// (1920 - 607.5) / 2 = 656.25.
TEST(CanvasFit, ScalesToFitAndCentres) {
    struct Case {
        Vec2 screen;
        float scale;
        Vec2 offset;
    } cases[] = {
        {{540, 960}, 0.5f, {0, 0}},             // the default portrait window
        {{1920, 1080}, 0.5625f, {656.25f, 0}},  // wide: bars left and right
        {{540, 1200}, 0.5f, {0, 120}},          // taller than 9:16: bars top and bottom
        {{0, 0}, 0, {0, 0}},                    // minimised
    };
    for (const Case& c : cases) {
        Canvas::Fit f = Canvas::FitTo(c.screen);
        EXPECT_FLOAT_EQ(f.scale, c.scale) << c.screen.x << "x" << c.screen.y;
        EXPECT_FLOAT_EQ(f.offset.x, c.offset.x) << c.screen.x << "x" << c.screen.y;
        EXPECT_FLOAT_EQ(f.offset.y, c.offset.y) << c.screen.x << "x" << c.screen.y;
    }
}

TEST_F(Ui, WideWindowLetterboxesElementsAndHits) {
    world->SetScreenSize({1920, 1080});
    SpawnUi(R"({"name": "Canvas", "canvas": {}, "children": [
        {"name": "Corner", "rect": {"anchor": [0, 0], "pivot": [0, 0], "size": [100, 100]},
         "components": [{"class": "UiProbe", "handles": 1}]}]})");
    auto* rt = At("Corner")->GetComponent<RectTransform>();
    // 100 units become 56.25 px. The anchor (0, 0) is the bottom left, so in pixels, where y goes
    // down, the element starts 56.25 px above the window's lower edge.
    EXPECT_EQ(rt->ScreenRect(), (Rect{{656.25f, 1080 - 56.25f}, {56.25f, 56.25f}}));
    Tap({650, 1070});  // in the bar, left of the reference area
    EXPECT_TRUE(Probe("Corner")->events.empty());
    Tap({660, 1070});
    EXPECT_EQ(Probe("Corner")->events, std::vector<std::string>{"down"});
}

// Horizontal and vertical fills cut the rectangle and keep the 360 degree sweep; a radial fill
// keeps the rectangle and cuts the sweep, 0.25 * 360 = 90. Origin 1 fills from the far side, 10 +
// 200 - 50 = 160 across. Amounts are held to 0..1, so -0.5 gives a sweep of 0, and "none" ignores
// the amount.
TEST(ImageFill, HorizontalVerticalAndRadial) {
    const Rect r{{10, 20}, {200, 100}};
    struct Case {
        const char* method;
        int origin;
        float amount;
        // Which way y grows. A vertical fill from origin 0 starts at the bottom, so with y down a
        // quarter of 100 begins at 20 + 100 - 25 = 95 instead of 20.
        bool yDown;
        Rect rect;
        float start, sweep;
    } cases[] = {
        {"horizontal", 0, 0.0f, false, {{10, 20}, {0, 100}}, 0, 360},
        {"horizontal", 0, 0.25f, false, {{10, 20}, {50, 100}}, 0, 360},
        {"horizontal", 0, 1.0f, false, r, 0, 360},
        {"horizontal", 1, 0.25f, false, {{160, 20}, {50, 100}}, 0, 360},
        {"horizontal", 0, 1.5f, false, r, 0, 360},  // clamped
        {"vertical", 0, 0.25f, false, {{10, 20}, {200, 25}}, 0, 360},
        {"vertical", 0, 0.25f, true, {{10, 95}, {200, 25}}, 0, 360},  // bottom is the max edge in pixels
        {"vertical", 1, 0.25f, true, {{10, 20}, {200, 25}}, 0, 360},
        {"radial", 0, 0.0f, false, r, 180, 0},
        {"radial", 0, 0.25f, false, r, 180, 90},
        {"radial", 2, 1.0f, false, r, 0, 360},
        {"radial", 1, -0.5f, false, r, 90, 0},
        {"none", 0, 0.25f, false, r, 0, 360},
    };
    for (const Case& c : cases) {
        Image img;
        img.fillMethod = c.method;
        img.fillOrigin = c.origin;
        img.fillAmount = c.amount;
        Image::Fill f = img.FilledRegion(r, c.yDown);
        std::string what =
            std::string(c.method) + " " + std::to_string(c.origin) + " " + std::to_string(c.amount);
        EXPECT_EQ(f.rect, c.rect) << what;
        EXPECT_FLOAT_EQ(f.startDegrees, c.start) << what;
        EXPECT_FLOAT_EQ(f.sweepDegrees, c.sweep) << what;
    }
}

// A binding gives its target as "#" and a name, and its argument has to arrive as the type the
// method takes; for TakeObject, "#Text" becomes the object of that name. Target has no rect and
// asks for no events, so only the bindings reach it.
TEST_F(Ui, ButtonBindingsCallReflectedMethodsWithTheirArguments) {
    SpawnUi(R"({"name": "Canvas", "canvas": {}, "children": [
        {"name": "Target", "components": [{"class": "UiProbe"}]},
        {"name": "Int", "rect": {"anchoredPosition": [0, 600]},
         "button": {"onClick": [{"target": "#Target", "call": "UiProbe.TakeInt", "arg": 7}]}},
        {"name": "Float", "rect": {"anchoredPosition": [0, 300]},
         "button": {"onClick": [{"target": "#Target", "call": "UiProbe.TakeFloat", "arg": 2.5}]}},
        {"name": "Text", "rect": {"anchoredPosition": [0, 0]},
         "button": {"onClick": [{"target": "#Target", "call": "UiProbe.TakeText", "arg": "Привет"}]}},
        {"name": "Object", "rect": {"anchoredPosition": [0, -300]},
         "button": {"onClick": [{"target": "#Target", "call": "UiProbe.TakeObject", "arg": "#Text"}]}},
        {"name": "Off", "rect": {"anchoredPosition": [0, -600]},
         "button": {"interactable": false, "onClick": [{"target": "#Target", "call": "UiProbe.TakeInt", "arg": 99}]}}]})");
    UiProbe* t = Probe("Target");
    // Off comes last: were its binding called, 99 would replace the 7 that Int left.
    for (const char* b : {"Int", "Float", "Text", "Object", "Off"}) Tap(CentreOf(b));
    EXPECT_EQ(t->lastInt, 7);
    EXPECT_FLOAT_EQ(t->lastFloat, 2.5f);
    EXPECT_EQ(t->lastText, "Привет");
    EXPECT_EQ(t->lastObject, At("Text"));

    // Released just off the button (x 245..295 px), too close to the press for a drag: no click.
    input.Press({294, 180});
    // 3 px is under the drag threshold, yet 297 is past the button's edge at 295, so the place of
    // the release is what prevents the click.
    input.Hold({297, 180}, 1);
    input.Release();
    // With the 7 of the first tap left in place, a wrong click would write the same 7 and go
    // unseen.
    t->lastInt = 0;
    StepFrames(3);
    EXPECT_EQ(t->lastInt, 0);
}

TEST_F(Ui, SliderDragWritesWholeNumbers) {
    // 1000 reference units wide: window x 20..520, 50 px per step.
    SpawnUi(R"({"name": "Canvas", "canvas": {}, "children": [
        {"name": "Target", "components": [{"class": "UiProbe"}]},
        {"name": "S", "rect": {"size": [1000, 100]},
         "slider": {"minValue": 0, "maxValue": 10, "value": 3, "wholeNumbers": true,
                    "onValueChanged": [{"target": "#Target", "call": "UiProbe.TakeFloat", "arg": 0}]}}]})");
    auto* s = At("S")->GetComponent<Slider>();
    input.Press({270, 480});  // press alone sets 5
    // Counted in steps from the left edge at 20, these are 5.2, 5.4, 5.52, 6.2 and 17.6, which
    // give 5, 5, 6, 6 and, held to maxValue, 10.
    for (float x : {280.f, 290.f, 296.f, 330.f, 900.f}) input.Hold({x, 480}, 1);
    input.Release();
    StepFrames(8);
    EXPECT_EQ(s->value, 10);
    // One call per change of value, not per frame. The numbers are the slider's own value, not the
    // 0 written as arg in the binding.
    EXPECT_EQ(Probe("Target")->floats, (std::vector<float>{5, 6, 10}));

    // Halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4, and values outside 0..10
    // are held to the range. The NaN row expects the 10 that the row before it leaves, so keep the
    // two together.
    struct Case {
        float in, out;
    } cases[] = {{2.5f, 2}, {3.5f, 4}, {-5, 0}, {42, 10}, {std::numeric_limits<float>::quiet_NaN(), 10}};
    for (const Case& c : cases) {
        s->SetValue(c.in);
        EXPECT_EQ(s->value, c.out) << c.in;
    }
}

TEST_F(Ui, TextKeepsCyrillic) {
    GameObject* go =
        SpawnJson(R"({"name": "L", "rect": {}, "text": {"text": "Фракция", "alignment": "right"}})");
    auto* l = go->GetComponent<Text>();
    EXPECT_EQ(l->text, "Фракция");
    // Counts letters, not bytes: these seven take 14 bytes in UTF-8.
    EXPECT_EQ(l->CharacterCount(), 7u);
    EXPECT_EQ(l->AlignmentX(), 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Recording and replays

class TempFile {
public:
    // mkstemp creates the file and writes its name over the X's in place, hence a local array and
    // not a literal. Only the name is wanted, so the descriptor is closed at once.
    TempFile() {
        char tmpl[] = "/tmp/hd-replay-XXXXXX";
        int fd = ::mkstemp(tmpl);
        if (fd >= 0) ::close(fd);
        path_ = tmpl;
    }
    // Tied to the scope, so the file goes even when an ASSERT leaves the test early.
    ~TempFile() { std::remove(path_.c_str()); }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// The recorder wraps the script: Next returns the script's frame and also writes it down. The
// returned frames are compared exactly with those read back, so the floats must survive the trip
// through text without losing a bit.
TEST(Replay, RecordingPlaysBackTheSameFramesAndDeltas) {
    ScriptedInput script;
    script.Drag({100.1f, 1.0f / 3}, {-0.7f, 12345.678f}, 3);
    InputFrame odd;
    odd.pauseRequest = true;
    odd.touchCount = 2;
    odd.position = {-1e-7f, 3e7f};
    odd.nav = NavKey::Activate;  // a menu key is carried too
    script.Push(odd);
    // The doubles nearest 1/60 and 1/3 can need 17 significant digits to be read back unchanged. A
    // delta of 0 is valid.
    const double deltas[] = {1.0 / 60, 0.1, 0.0333333333333, 1.0 / 60, 0, 0.25, 1.0 / 3};
    std::vector<InputFrame> seen;
    TempFile file;
    {
        InputRecorder rec(script, file.Path());
        ASSERT_TRUE(rec.Ok()) << rec.Error();
        for (double d : deltas) seen.push_back(rec.Next(d));
        EXPECT_EQ(rec.FramesWritten(), 7);
        // Needed before the file is read, as the parser refuses a recording with no end line.
        rec.WriteEnd(1);
    }
    std::string error;
    auto replay = ReplayInput::Open(file.Path(), error);
    ASSERT_TRUE(replay) << error;
    ASSERT_EQ(replay->FrameCount(), seen.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        // The replay does not use the 99; the time step comes from the file through Delta().
        InputFrame f = replay->Next(99);
        const InputFrame& w = seen[i];
        EXPECT_EQ(replay->Delta(), deltas[i]) << i;
        EXPECT_EQ(f.held, w.held) << i;
        EXPECT_EQ(f.pressed, w.pressed) << i;
        EXPECT_EQ(f.released, w.released) << i;
        EXPECT_EQ(f.position, w.position) << i;
        EXPECT_EQ(f.delta, w.delta) << i;
        EXPECT_EQ(f.touchCount, w.touchCount) << i;
        EXPECT_EQ(f.pauseRequest, w.pauseRequest) << i;
        EXPECT_EQ(f.nav, w.nav) << i;
    }
    EXPECT_TRUE(replay->Finished());
    // Going past the last frame is allowed and gives a frame with nothing held, so no press sticks
    // once the replay is over.
    InputFrame after = replay->Next(0);
    EXPECT_FALSE(after.held || after.pressed || after.released);
}

TEST(Replay, MalformedOrCutFilesAreRefusedWithTheLine) {
    // Ten fields, the time delta first and the touch count ninth; an eleventh, the menu key, is
    // there only when a key was pressed.
    const std::string ok = "0.016 1 1 0 10 20 0 0 1 0\n";
    const std::string end1 = "end 1 0123456789abcdef\n";
    const std::string v3 = "hdinput 3\n";
    struct Case {
        std::string text;
        const char* where;
    } cases[] = {
        {"", "r.txt:1: empty file"},
        {"\x01\x02garbage", "r.txt:1: not a replay file"},
        {"hdinput 4\n" + ok + end1, "r.txt:1: replay format version 4 is not supported"},
        {"hdinput 2\n" + ok, "r.txt:1: replay format version 2 was written by an older build"},
        {v3 + ok + "seed 5\n" + end1, "r.txt:3:"},  // the start comes before the frames
        {v3 + "seed 5\nseed 6\n", "r.txt:3:"},
        {v3 + "scene -1\n", "r.txt:2:"},
        {v3 + "content 12345\n", "r.txt:2: bad content line"},
        {v3 + "game\n", "r.txt:2: bad game line"},
        {v3 + "prefs 2\npref int :a 1\n" + ok + end1, "r.txt:4: fewer \"pref\" lines"},
        {v3 + "prefs 1\npref int :a 1\npref int :b 1\n", "r.txt:4: more \"pref\" lines"},
        {v3 + "prefs 2\npref int :a 1\npref string :a :x\n", "r.txt:4: a key given twice"},
        {v3 + "prefs 1\npref int :a 1.5\n", "r.txt:3: bad pref line"},
        {v3 + "prefs 1\npref string :a %41\n", "r.txt:3: bad pref line"},  // no ':' before the value
        {v3 + "prefs 1\npref string :a :%4\n", "r.txt:3: bad pref line"},  // half an escape
        {v3 + "pref int :a 1\n", "r.txt:2: \"pref\" outside"},
        {v3 + ok + "hash 1 12345\n", "r.txt:3:"},             // not 16 digits
        {v3 + ok + "hash 1 0123456789abcdeg\n", "r.txt:3:"},  // not hex
        {v3 + ok + "hash 2 0123456789abcdef\n", "r.txt:3:"},  // not after its frame
        {v3 + ok + "hash 1 0123456789abcdef\nhash 1 0123456789abcdef\n", "r.txt:4:"},
        {v3 + ok + "hash 1 0123456789abcdef\nend 1 0123456789abcdee\n", "r.txt:4: the end line disagrees"},
        {v3 + ok + "0.016 1 1 0 10 20 0 0 1\n", "r.txt:3:"},  // a field short
        {v3 + "0.016 1 1 0 10 nan 0 0 1 0\n", "r.txt:2:"},    // not finite
        {v3 + "0.016 2 1 0 10 20 0 0 1 0\n", "r.txt:2:"},     // flag not 0/1
        {v3 + "-1 1 1 0 10 20 0 0 1 0\n", "r.txt:2:"},        // negative delta
        {v3 + "0.016 1 1 0 10 20 0 0 -3 0\n", "r.txt:2:"},    // negative touches
        {v3 + "0.016 1 1 0 1e99 20 0 0 1 0\n", "r.txt:2:"},   // out of float range
        {v3 + ok + "0.016 1 1 0 10 20 0 0 1 0 extra\n", "r.txt:3: bad menu key"},
        {v3 + ok + "0.016 1 1 0 10 20 0 0 1 0 9\n", "r.txt:3: bad menu key"},  // past the last key
        {v3 + ok + "0.016 1 1 0 10 20 0 0 1 0 0\n", "r.txt:3: bad menu key"},  // none is not written
        {v3 + ok + "0.016 1 1 0 10 20 0 0 1 0 1 1\n", "r.txt:3: expected 10 or 11 fields"},
        // Cut short: at a line end, inside the end line, or with a frame after the end.
        {v3 + ok, "r.txt:2: the file ends before its \"end\" line"},
        {v3 + ok + ok + "hash 2 0123456789abcdef\n", "r.txt:4: the file ends before"},
        {v3 + ok + "end 1 0123456789ab\n", "r.txt:3: bad end line"},
        {v3 + ok + "end 0 0123456789abcdef\n", "r.txt:3: end of frame 0 after frame 1"},
        {v3 + ok + end1 + ok, "r.txt:4: a line after the end line"},
        {v3 + "screen 390\n", "r.txt:2: bad screen line"},
        {v3 + "screen 0 960\n", "r.txt:2: bad screen line"},
        {v3 + "screen 540 nan\n", "r.txt:2: bad screen line"},
        {v3 + "screen 540 16385\n", "r.txt:2: bad screen line"},
        {v3 + "screen 390 693\nscreen 540 960\n", "r.txt:3: a second \"screen\" line"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(ReplayInput::Parse(c.text, "r.txt", error), nullptr) << c.text;
        // A backward search from position 0 can match only at the start, so the message must begin
        // with the expected text.
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << error;
    }
    // Windows line endings and a run of no frames are fine.
    std::string error;
    EXPECT_NE(ReplayInput::Parse("hdinput 3\r\n0.016 1 1 0 10 20 0 0 1 0\r\nend 1 0123456789abcdef\r\n",
                                 "r.txt", error),
              nullptr)
        << error;
    EXPECT_NE(ReplayInput::Parse("hdinput 3\nend 0 0123456789abcdef\n", "r.txt", error), nullptr) << error;
}

TEST(Replay, OnlyBoundedRegularFilesAreRead) {
    char tmpl[] = "/tmp/hd-replay-dir-XXXXXX";
    const std::string dir = ::mkdtemp(tmpl);
    const std::string fifo = dir + "/fifo", big = dir + "/big";
    // Opening a pipe for reading normally blocks until a writer opens it, so a reader that did not
    // look at the file type first would hang here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    {
        std::ofstream out(big, std::ios::binary);
        // A valid header, so the size is what gets the file refused.
        out << "hdinput 3\n";
    }
    std::filesystem::resize_file(big, static_cast<uintmax_t>(hd::kMaxReplayBytes) + 1);  // sparse
    struct Case {
        std::string path;
        const char* says;
    } cases[] = {
        {dir, "is a directory, not a replay file"},   {"/dev/zero", "is a device, not a replay file"},
        {fifo, "is a pipe, not a replay file"},  // nobody writes to it: must not wait
        {big, "is more than a replay file may hold"}, {dir + "/absent", "cannot open the replay file"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(ReplayInput::Open(c.path, error), nullptr) << c.path;
        EXPECT_EQ(error.rfind(c.path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    std::filesystem::remove_all(dir);
}

// The interface's layout follows the screen, so each frame plays on the screen it was recorded on,
// the screen changing mid-run included; before any screen line it is the reference 540x960.
TEST(Replay, EveryFrameKeepsTheScreenItWasRecordedOn) {
    ScriptedInput script;
    script.Hold({10, 20}, 5);
    const Vec2 screens[] = {{540, 960}, {390, 693.25f}, {390, 693.25f}, {1170, 2080}, {540, 960}};
    TempFile file;
    // The screen callback reads this by reference, so moving it changes the screen the recorder
    // sees.
    size_t at = 0;
    RecordingInfo info;
    info.screen = [&] { return screens[at]; };
    {
        InputRecorder rec(script, file.Path(), info);
        for (at = 0; at < std::size(screens); ++at) rec.Next(1.0 / 60);
        // The loop leaves the index at 5, one past the array; it must be valid again in case
        // WriteEnd asks for the screen.
        at = 0;
        rec.WriteEnd(0);
    }
    const std::string text = [&] {
        std::ifstream in(file.Path());
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    // Written when it changes, so the reference size only when it comes back.
    ASSERT_NE(text.find("screen 540 960"), std::string::npos) << text;
    // First and last match are the same, so the line is there once. Frames 0 and 4 both have this
    // size, but at frame 0 it is already the default.
    EXPECT_EQ(text.find("screen 540 960"), text.rfind("screen 540 960")) << text;
    std::string error;
    auto replay = ReplayInput::Open(file.Path(), error);
    ASSERT_TRUE(replay) << error;
    ASSERT_EQ(replay->FrameCount(), std::size(screens));
    for (const Vec2& s : screens) {
        // Tells the screen of the frame that Next will return, so it has to be asked before Next
        // moves on.
        EXPECT_EQ(replay->NextScreen(), s);
        replay->Next(0);
    }
    EXPECT_EQ(replay->NextScreen(), screens[4]) << "past the end: the last frame's";

    auto old =
        ReplayInput::Parse("hdinput 3\n0.016 1 1 0 10 20 0 0 1 0\nend 1 0123456789abcdef\n", "r.txt", error);
    ASSERT_TRUE(old) << error;
    EXPECT_EQ(old->NextScreen(), (Vec2{540, 960}));
}

TEST(Replay, RecordingCarriesItsStartAndStateHashes) {
    ScriptedInput script;
    script.Hold({10, 20}, 3);
    TempFile file;
    RecordingInfo info;
    info.gameVersion = "1.2 beta";
    // Fourteen of its 16 hex digits are leading zeros, which must not get lost on the way, as the
    // parser refuses a content line with a short number.
    info.contentHash = 0x00000000000000ffull;
    info.seed = 18446744073709551615ull;
    info.scene = 4;
    // Keys and values that clash with a format split by spaces and lines: a space in a key, an
    // empty key, an empty string, and text with a percent sign, a line break and a control byte.
    // Infinity is accepted here, though a frame's numbers must be finite.
    info.prefs = ReplayInput::Prefs{{"Level Index", 30},
                                    {"", std::string("empty key")},
                                    {"Text", std::string("a b%c\n\x01\xC3\xA9")},
                                    {"Empty", std::string()},
                                    {"Inf", -std::numeric_limits<float>::infinity()},
                                    {"Gain", 0.93f}};
    {
        InputRecorder rec(script, file.Path(), info);
        // A hash carries the number of frames recorded before it: 0 is the state before the first
        // frame, 2 the state after the second. The parser refuses a number that does not match.
        rec.WriteHash(0, 0);
        rec.Next(0.5);
        rec.Next(0.25);
        rec.WriteHash(2, 0xFEDCBA9876543210ull);
        rec.Next(0.125);
        rec.WriteEnd(0x1111);
        rec.Next(0.125);  // after the end: passed through, not written
        rec.WriteHash(4, 1);
    }
    std::string error;
    auto replay = ReplayInput::Open(file.Path(), error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->GameVersion(), "1.2 beta");
    EXPECT_EQ(replay->ContentHash(), 0xffu);
    EXPECT_EQ(replay->Seed(), 18446744073709551615ull);
    EXPECT_EQ(replay->Scene(), 4);
    ASSERT_TRUE(replay->StartPrefs());
    EXPECT_EQ(*replay->StartPrefs(), *info.prefs);
    ASSERT_EQ(replay->FrameCount(), 3u);
    EXPECT_EQ(replay->Frames()[2].delta, 0.125);
    // Two written hashes and the one on the end line, which counts as a checkpoint at frame 3; the
    // hash given after the end is not among them.
    ASSERT_EQ(replay->Checkpoints().size(), 3u);
    EXPECT_EQ(replay->Checkpoints()[0].frame, 0);
    EXPECT_EQ(replay->Checkpoints()[0].hash, 0u);
    EXPECT_EQ(replay->Checkpoints()[1].frame, 2);
    EXPECT_EQ(replay->Checkpoints()[1].hash, 0xFEDCBA9876543210ull);
    EXPECT_EQ(replay->Checkpoints()[2].frame, 3);
    EXPECT_EQ(replay->FinalHash(), 0x1111u);
}

}  // namespace
