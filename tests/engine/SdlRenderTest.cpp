/*
 * Tests the SDL side from shape text to finished pixels. Shape tests parse outlines and compare
 * areas, since an area shows gaps and overlaps that a count of triangles would hide. Input tests
 * set a mapping from window to play area, feed made-up events and read one frame of input with
 * each call of Next. Drawing tests spawn objects in a world, draw them to a small target in memory
 * and read single pixels, so the scale in pixels per unit decides which ones they look at.
 */
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "TestWorld.h"
#include "engine/data/DataError.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/sdl/Geometry2D.h"
#include "engine/render/sdl/Letterbox.h"
#include "engine/render/sdl/Screenshot.h"
#include "engine/render/sdl/SdlInput.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/render/sdl/VectorShape.h"
#include "engine/ui/Image.h"

using hd::Vec2;

namespace {

// Adds up the areas of all index triples. Each counts as positive, so triangles that overlap or
// reach outside the outline make the sum larger than the polygon's area instead of cancelling out.
float TriangleArea(const hd::ShapePart& p) {
    float sum = 0;
    for (size_t t = 0; t + 2 < p.triangles.size(); t += 3) {
        Vec2 a = p.ring[static_cast<size_t>(p.triangles[t])],
             b = p.ring[static_cast<size_t>(p.triangles[t + 1])],
             c = p.ring[static_cast<size_t>(p.triangles[t + 2])];
        sum += std::fabs(hd::geom::Cross2(b - a, c - a)) * 0.5f;
    }
    return sum;
}

float PolygonArea(const std::vector<Vec2>& pts) {
    // SignedArea2 gives twice the area, with a sign for the direction, hence the half and the
    // absolute value.
    return std::fabs(hd::geom::SignedArea2(pts.data(), static_cast<int>(pts.size()))) * 0.5f;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shape files

TEST(ShapeFormat, ConcaveAndMirroredOutlinesAreFilledExactly) {
    // An L, a star and a half ship mirrored: the triangles cover the outline's area, no more.
    const hd::VectorShape s = hd::VectorShape::Parse(R"({
        // comments are allowed
        "polygons": [
          {"points": [[-0.5, -0.5], [0.5, -0.5], [0.5, -0.2], [-0.2, -0.2], [-0.2, 0.5], [-0.5, 0.5]]},
          {"points": [[0, 0.5], [0.11, 0.15], [0.48, 0.15], [0.18, -0.06], [0.29, -0.4], [0, -0.19],
                      [-0.29, -0.4], [-0.18, -0.06], [-0.48, 0.15], [-0.11, 0.15]], "color": [1, 0, 0]},
          {"points": [[0, 0.5], [0.15, -0.04], [0.42, -0.3], [0.1, -0.42], [0, -0.33]], "mirror": true}
        ]})",
                                                     "shapes/test.json");
    ASSERT_EQ(s.parts.size(), 3u);
    for (const hd::ShapePart& p : s.parts) {
        // A positive signed area means the ring runs anticlockwise, whichever way the file lists
        // its points.
        EXPECT_GT(hd::geom::SignedArea2(p.ring.data(), static_cast<int>(p.ring.size())), 0)
            << "stored anticlockwise";
        EXPECT_NEAR(TriangleArea(p), PolygonArea(p.ring), 1e-5f);
        // A ring of n points needs n - 2 triangles of three indices. The mirrored part has five
        // points, two of them on the axis, so three are added: eight points and 18 indices.
        EXPECT_EQ(p.triangles.size(), (p.ring.size() - 2) * 3);
    }
    // The L is a unit square with a notch of 0.7 x 0.7 cut out, which leaves 0.51.
    EXPECT_NEAR(PolygonArea(s.parts[0].ring), 1.0f - 0.7f * 0.7f, 1e-5f);
    // A colour of three numbers gets an alpha of 1.
    EXPECT_EQ(s.parts[1].color, (hd::Rgba{1, 0, 0, 1}));
    // The mirror adds the left half without doubling the points on the axis.
    EXPECT_EQ(s.parts[2].ring.size(), 8u);
    EXPECT_FALSE(s.hasGlow);
}

TEST(ShapeFormat, StrokesCirclesGradientsAndGlow) {
    const hd::VectorShape s = hd::VectorShape::Parse(R"({"polygons": [
          {"rect": [-0.4, -0.4, 0.4, 0.4], "color": [0, 0, 0, 1]},
          {"rect": [-0.4, -0.4, 0.4, 0.4], "stroke": 0.1},
          {"circle": [0, 0, 0.2], "segments": 8, "color": [1, 1, 1, 1], "edge": [1, 1, 1, 0]}],
        "glow": {"color": [0, 1, 0.8, 0.5], "width": 0.05}})",
                                                     "shapes/t.json");
    ASSERT_EQ(s.parts.size(), 3u);
    const hd::ShapePart& stroke = s.parts[1];
    EXPECT_EQ(stroke.kind, hd::ShapePart::Kind::Stroke);
    ASSERT_EQ(stroke.ring.size(), 4u);
    ASSERT_EQ(stroke.inner.size(), 4u);
    // The stroke is centred on its outline: a square of side 0.8 with a stroke of 0.1 reaches from
    // side 0.7 to side 0.9.
    EXPECT_NEAR(PolygonArea(stroke.ring) - PolygonArea(stroke.inner), 0.9f * 0.9f - 0.7f * 0.7f, 1e-5f);
    EXPECT_EQ(s.parts[2].kind, hd::ShapePart::Kind::Gradient);
    EXPECT_EQ(s.parts[2].ring.size(), 8u);
    EXPECT_EQ(s.parts[2].center, (Vec2{0, 0}));
    // Only the outermost outline glows: the fill and the disc lie inside the stroke.
    ASSERT_TRUE(s.hasGlow);
    ASSERT_EQ(s.glow.size(), 1u);
    // The glow of width 0.05 starts at the stroke's outer side of 0.9 and adds its width at both
    // ends, so it ends in a square of side 1. The bounds include it.
    EXPECT_NEAR(PolygonArea(s.glow[0].outer), 1.0f, 1e-4f);
    EXPECT_NEAR(s.boundsMax.x, 0.5f, 1e-4f);
}

// Each bad text must be refused with the file, the place inside it and a message that helps. A
// path may go down to a single number, as in "/polygons/0/color/0". Text that is not valid JSON
// has no place inside, so it is reported at the root; 1e400 belongs there as well, since it
// overflows while being read.
TEST(ShapeFormat, ErrorsNameTheFileAndTheJsonPath) {
    struct Case {
        const char* text;
        const char* path;
        // Looked for as a part of the message, so the wording around it is free to change.
        const char* message;
    } cases[] = {
        {"{\"polygons\": [", "/", "not valid JSON"},
        {"[]", "/", "expected an object"},
        {"{}", "/polygons", "non-empty list"},
        {R"({"polygons": [], "glow": {}})", "/polygons", "non-empty list"},
        {R"({"polygons": [{"points": [[0, 0], [1.5, 0], [0, 0.5]]}]})", "/polygons/0/points/1",
         "outside -1..1"},
        {R"({"polygons": [{"points": [[0, 0], [0.5, 0]]}]})", "/polygons/0/points", "at least 3"},
        {R"({"polygons": [{"points": [[0, 0], [0.5, 0], "x"]}]})", "/polygons/0/points/2", "[x, y]"},
        {R"({"polygons": [{"circle": [0, 0, 0.3], "rect": [0, 0, 0.1, 0.1]}]})", "/polygons/0",
         "exactly one"},
        {R"({"polygons": [{"circle": [0.8, 0, 0.3]}]})", "/polygons/0/circle", "outside -1..1"},
        {R"({"polygons": [{"circle": [0, 0, 0.3], "segments": 2}]})", "/polygons/0/segments", "3 to 128"},
        {R"({"polygons": [{"rect": [0.2, 0, 0.1, 0.1]}]})", "/polygons/0/rect", "left < right"},
        {R"({"polygons": [{"rect": [0, 0, 0.1, 0.1], "color": [2, 0, 0]}]})", "/polygons/0/color/0",
         "0 to 1"},
        {R"({"polygons": [{"rect": [0, 0, 0.1, 0.1], "colour": [1, 0, 0]}]})", "/polygons/0/colour",
         "unknown key"},
        {R"({"polygons": [{"points": [[-0.4, -0.4], [0.4, 0.4], [0.4, -0.4], [-0.4, 0.4]]}]})", "/polygons/0",
         "crosses itself"},
        {R"({"polygons": [{"points": [[0, 0], [0.1, 0.1], [0.2, 0.2]]}]})", "/polygons/0", "no area"},
        {R"({"polygons": [{"rect": [0, 0, 0.1, 0.1], "stroke": 0}]})", "/polygons/0/stroke", "above 0"},
        {R"({"polygons": [{"rect": [0, 0, 0.1, 0.1], "stroke": 0.1, "edge": [1, 1, 1]}]})",
         "/polygons/0/edge", "no gradient"},
        {R"({"polygons": [{"points": [[0, 0], [0.1, 0], [0, 0.1]], "closed": false}]})", "/polygons/0/closed",
         "only a stroke"},
        {R"({"polygons": [{"points": [[0, 0], [0.1, 0], [0, 0.1]], "colors": [[1, 1, 1]]}]})",
         "/polygons/0/colors", "one colour per point"},
        {R"({"polygons": [{"rect": [0, 0, 0.1, 0.1]}], "glow": {"color": [1, 1, 1]}})", "/glow", "width"},
        {R"({"polygons": [{"rect": [0, 0, 0.1, 0.1]}], "glow": {"color": [1, 1, 1], "width": 2}})",
         "/glow/width", "at most 0.5"},
        {R"({"polygons": [{"rect": [0, 0, 0.1, 0.1]}], "shadow": 1})", "/shadow", "unknown key"},
        {R"({"polygons": [{"rect": [0, 0, 1e400, 0.1]}]})", "/", "number overflow"},
    };
    // The content check parses without geometry: it must refuse exactly what drawing refuses.
    for (bool geometry : {true, false})
        for (const Case& c : cases) {
            try {
                hd::VectorShape::Parse(c.text, "shapes/bad.json", geometry);
                // Reached only if Parse did not throw.
                ADD_FAILURE() << "accepted: " << c.text << " geometry " << geometry;
            } catch (const hd::DataError& e) {
                EXPECT_EQ(e.File(), "shapes/bad.json");
                // The root may be given as an empty path; it is turned into "/" to compare with
                // the table.
                EXPECT_EQ(e.JsonPath().empty() ? std::string("/") : e.JsonPath(), c.path) << c.text;
                EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            }
        }
}

// One bad file must not cost the others: it is left out and adds one line to the errors. Names are
// paths below the directory without the extension, so "good" alone finds nothing.
TEST(ShapeFormat, LibraryKeepsGoodFilesAndReportsBadOnes) {
    for (bool geometry : {true, false}) {
        hd::ShapeLibrary lib;
        lib.LoadDir(std::string(HD_SOURCE_DIR) + "/tests/fixtures/shapes", geometry);
        EXPECT_NE(lib.Find("good/dot"), nullptr);
        EXPECT_EQ(lib.Find("bad"), nullptr);
        EXPECT_EQ(lib.Find("good"), nullptr);
        ASSERT_EQ(lib.Errors().size(), 1u);
        EXPECT_NE(lib.Errors()[0].find("shapes/bad.json"), std::string::npos) << lib.Errors()[0];
    }
}

// Every shape the content names exists and every shape file parses.
class ContentShapes : public TestWorld {};

TEST_F(ContentShapes, EveryFileParsesAndEveryNamedShapeExists) {
    UseContent();
    hd::ShapeLibrary lib;
    lib.LoadDir(std::string(HD_SOURCE_DIR) + "/data/shapes");
    for (const std::string& e : lib.Errors()) ADD_FAILURE() << e;
    EXPECT_GE(lib.Size(), 30u);

    // A set, so a shape named many times in one place is reported once.
    std::set<std::string> missing;
    // A std::function because the lambda calls itself for the children.
    std::function<void(const hd::GameObject&, const std::string&)> visit = [&](const hd::GameObject& o,
                                                                               const std::string& where) {
        // An empty name means there is nothing to draw and is not an error.
        auto need = [&](const std::string& name) {
            if (!name.empty() && !lib.Find(name)) missing.insert(where + ": " + name);
        };
        for (auto* s : o.GetComponents<hd::SpriteRenderer>()) need(s->shape);
        for (auto* p : o.GetComponents<hd::ParticleEmitter>()) need(p->particleShape);
        for (auto* i : o.GetComponents<hd::Image>()) need(i->sprite);
        for (hd::GameObject* c : o.transform.Children()) visit(*c, where);
    };
    for (const std::string& name : world->Templates().Names())
        if (hd::GameObject* t = world->Templates().Get(name)) visit(*t, "template " + name);
    // Scenes are loaded for real, so whatever stands in the world after loading is checked along
    // with the templates.
    for (size_t i = 0; i < world->GetProject().scenes.size(); ++i) {
        world->LoadSceneNow(static_cast<int>(i));
        // Starts at the roots only, as visit goes down to the children itself; starting at each
        // object would walk the same branches again and again.
        for (const auto& o : world->Objects())
            if (!o->transform.Parent()) visit(*o, world->GetProject().scenes[i]);
    }
    for (const std::string& m : missing) ADD_FAILURE() << "no shape for " << m;
}

// ---------------------------------------------------------------------------------------------
// Letterbox and pointer input

TEST(Letterbox, PlayAreaKeepsNineBySixteenInWideAndTallWindows) {
    const float aspect = 540.0f / 960.0f;
    // The largest box of the given aspect that fits, centred and in whole pixels. For 1920 x 1080
    // the width is 1080 x 0.5625 = 607.5, rounded to 608, and the left bar is (1920 - 608) / 2 =
    // 656. A window without width gives an empty box instead of a division by zero.
    struct Case {
        int w, h;
        hd::Letterbox box;
    } cases[] = {
        {540, 960, {0, 0, 540, 960}},       {1920, 1080, {656, 0, 608, 1080}},  // wide: bars left and right
        {1080, 2400, {0, 240, 1080, 1920}},                                     // tall: bars above and below
        {1000, 1000, {218, 0, 563, 1000}},  {0, 600, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(hd::Letterbox::Fit(c.w, c.h, aspect), c.box) << c.w << "x" << c.h;
}

namespace {

// The default source is an ordinary mouse; SDL_TOUCH_MOUSEID marks an event that SDL made from a
// touch.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
// Finger positions are fractions of the window from 0 to 1, unlike the mouse's window coordinates.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event Key(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    return e;
}

}  // namespace

// Window points are scaled to output pixels, then taken relative to the corner of the play area
// and clamped to it. In the wide window the middle, 960, becomes 960 - 656 = 304, and a click on
// the left bar becomes 0. On a high-DPI screen a window of 540 points has 1080 pixels, so 270
// becomes 540.
TEST(SdlInputTest, PointerPositionsGoThroughTheLetterbox) {
    struct Case {
        const char* name;
        Vec2 window, output;
        int mx, my;  // mouse, window coordinates
        Vec2 expected;
    } cases[] = {
        {"wide, centre", {1920, 1080}, {1920, 1080}, 960, 540, {304, 540}},
        {"wide, left bar clamps", {1920, 1080}, {1920, 1080}, 100, 540, {0, 540}},
        {"wide, play corner", {1920, 1080}, {1920, 1080}, 656 + 608, 1080, {608, 1080}},
        {"tall, centre", {1080, 2400}, {1080, 2400}, 540, 1200, {540, 960}},
        {"tall, top of play", {1080, 2400}, {1080, 2400}, 20, 240, {20, 0}},
        {"tall, bar below clamps", {1080, 2400}, {1080, 2400}, 20, 2300, {20, 1920}},
        {"high-DPI: points to pixels", {540, 960}, {1080, 1920}, 270, 480, {540, 960}},
    };
    for (const Case& c : cases) {
        hd::SdlInput in;
        hd::Letterbox box =
            hd::Letterbox::Fit(static_cast<int>(c.output.x), static_cast<int>(c.output.y), 0.5625f);
        // The mapping must be set before the event is fed, as that is what turns its position into
        // pixels of the play area.
        in.SetMapping(c.window, c.output, box);
        in.Feed(MouseButton(SDL_MOUSEBUTTONDOWN, c.mx, c.my));
        hd::InputFrame f = in.Next();
        EXPECT_TRUE(f.pressed && f.held) << c.name;
        EXPECT_NEAR(f.position.x, c.expected.x, 0.5f) << c.name;
        EXPECT_NEAR(f.position.y, c.expected.y, 0.5f) << c.name;
    }
    // Fingers come normalised to the window: the same mapping in pixels.
    hd::SdlInput in;
    // 0.5 x 1920 is 960, less the bar of 656 gives 304; 0.25 x 1080 is 270, with no bar above.
    in.SetMapping({1920, 1080}, {1920, 1080}, hd::Letterbox::Fit(1920, 1080, 0.5625f));
    in.Feed(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
    hd::InputFrame f = in.Next();
    EXPECT_NEAR(f.position.x, 304, 0.5f);
    EXPECT_NEAR(f.position.y, 270, 0.5f);
}

// A window's renderer rewrites every finger event to be normalised to its viewport, which the
// game leaves on the play area after a frame: a tap must land where a click at the same point does,
// whether or not the bars are there and whether or not a frame was drawn yet.
TEST(SdlInputTest, FingersLandWhereTheMouseDoesThroughTheRenderersViewport) {
    // A real window and renderer are needed here, since it is SDL's renderer that rewrites the
    // events. The software renderer and a hidden window will do.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("touch", 0, 0, 390, 844, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    const hd::Letterbox box = hd::Letterbox::Fit(390, 844, 0.5625f);
    // The height is 390 / 0.5625, about 693, which leaves a bar of 75 at the top. The points in
    // the cases all lie inside the play area, so clamping cannot hide a wrong position.
    ASSERT_GT(box.y, 0);  // bars above and below
    const SDL_Rect play{box.x, box.y, box.w, box.h};
    struct Case {
        const char* name;
        const SDL_Rect* viewport;  // as the last frame left it
        int x, y;                  // window points
    } cases[] = {
        {"before the first frame", nullptr, 40, 715},
        {"after a frame, low on the screen", &play, 40, 715},
        {"after a frame, high on the screen", &play, 300, 120},
    };
    for (const Case& c : cases) {
        // A null viewport means the whole window, which is the state before anything was drawn.
        SDL_RenderSetViewport(renderer, c.viewport);
        // Creating the window may leave events in the queue; they go first, so that the poll below
        // gets the finger and nothing else.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_Event sent =
            Finger(SDL_FINGERDOWN, 5, static_cast<float>(c.x) / 390, static_cast<float>(c.y) / 844);
        // Ties the event to this window, so that its renderer can tell it is meant for it.
        sent.tfinger.windowID = SDL_GetWindowID(window);
        // Pushing and polling sends the event through SDL's event watchers, as happens to a real
        // touch. Feeding it directly would skip the very step under test.
        ASSERT_EQ(SDL_PushEvent(&sent), 1) << SDL_GetError();
        SDL_Event got{};
        ASSERT_EQ(SDL_PollEvent(&got), 1);
        ASSERT_EQ(got.type, SDL_FINGERDOWN);

        hd::SdlInput finger, mouse;
        // Only the finger's input knows the renderer and can undo the rewriting. The mouse's input
        // has the same mapping and serves as the reference.
        finger.UseRenderer(renderer);
        finger.SetMapping({390, 844}, {390, 844}, box);
        mouse.SetMapping({390, 844}, {390, 844}, box);
        finger.Feed(got);
        mouse.Feed(MouseButton(SDL_MOUSEBUTTONDOWN, c.x, c.y));
        const Vec2 tapped = finger.Next().position, clicked = mouse.Next().position;
        EXPECT_NEAR(tapped.x, clicked.x, 0.5f) << c.name;
        EXPECT_NEAR(tapped.y, clicked.y, 0.5f) << c.name;
    }
    // The renderer belongs to the window, so it is destroyed first.
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(SdlInputTest, MouseEventsMadeFromTouchesAreIgnored) {
    hd::SdlInput in;
    // Window, output and play area are all the same here, so a fraction times 540 or 960 is the
    // expected position.
    in.SetMapping({540, 960}, {540, 960}, {0, 0, 540, 960});
    // SDL sends the finger and a copy as a mouse event from SDL_TOUCH_MOUSEID.
    in.Feed(Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f));
    in.Feed(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID));
    hd::InputFrame f = in.Next();
    EXPECT_TRUE(f.pressed);
    EXPECT_EQ(f.touchCount, 1);
    // The middle of the screen comes from the finger; had the copy been taken, this would be (10,
    // 10).
    EXPECT_EQ(f.position, (Vec2{270, 480}));

    in.Feed(Finger(SDL_FINGERMOTION, 3, 0.6f, 0.5f));
    in.Feed(MouseMotion(500, 900, SDL_TOUCH_MOUSEID));
    f = in.Next();
    EXPECT_TRUE(f.held);
    EXPECT_FALSE(f.pressed);
    // 0.6 x 540 is 324, and the move since the last frame is 54.
    EXPECT_NEAR(f.position.x, 324, 0.01f);
    EXPECT_NEAR(f.delta.x, 54, 0.01f);

    // The copy's button-up must not end the touch; the finger's does.
    in.Feed(MouseButton(SDL_MOUSEBUTTONUP, 500, 900, SDL_TOUCH_MOUSEID));
    f = in.Next();
    EXPECT_TRUE(f.held);
    EXPECT_FALSE(f.released);
    in.Feed(Finger(SDL_FINGERUP, 3, 0.6f, 0.5f));
    f = in.Next();
    EXPECT_TRUE(f.released);
    EXPECT_FALSE(f.held);
    EXPECT_EQ(f.touchCount, 0);

    // A second finger counts but does not take over the pointer.
    in.Feed(Finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f));
    in.Feed(Finger(SDL_FINGERDOWN, 2, 0.9f, 0.9f));
    // The position stays with the first finger at 0.1 x 540 = 54, while both fingers are counted.
    f = in.Next();
    EXPECT_EQ(f.touchCount, 2);
    EXPECT_NEAR(f.position.x, 54, 0.01f);
}

// A press and its release may arrive between two frames. The release is then held back for one
// frame, so the game sees the press first and a quick click is not lost.
TEST(SdlInputTest, AClickInsideOneFrameIsPressedThenReleasedAndEscAsksForPause) {
    hd::SdlInput in;
    in.SetMapping({540, 960}, {540, 960}, {0, 0, 540, 960});
    in.Feed(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200));
    in.Feed(MouseButton(SDL_MOUSEBUTTONUP, 100, 200));
    in.Feed(Key(SDLK_ESCAPE));
    hd::InputFrame f = in.Next();
    EXPECT_TRUE(f.pressed);
    EXPECT_TRUE(f.held);
    EXPECT_FALSE(f.released);
    EXPECT_TRUE(f.pauseRequest);
    // No new events were fed: this is the release kept from the frame before. The pause request
    // has been handed over once and is gone.
    f = in.Next();
    EXPECT_FALSE(f.pressed);
    EXPECT_FALSE(f.held);
    EXPECT_TRUE(f.released);
    EXPECT_FALSE(f.pauseRequest);
    f = in.Next();
    EXPECT_FALSE(f.released);

    // A right click is not the pointer; a held left button counts as one touch.
    in.Feed(MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5));
    SDL_Event right = MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5);
    right.button.button = SDL_BUTTON_RIGHT;
    in.Feed(right);
    f = in.Next();
    EXPECT_EQ(f.touchCount, 1);
    // Lets go of a button that is still down, as if it had come up, so the next frame reports a
    // normal release.
    in.ReleaseAll();
    f = in.Next();
    EXPECT_TRUE(f.released);
    EXPECT_EQ(f.touchCount, 0);
}

// ---------------------------------------------------------------------------------------------
// Drawing a tiny scene in memory

class SdlDraw : public TestWorld {
protected:
    // Nine by sixteen like the play area, and small enough to work out pixels by hand.
    static constexpr int kW = 90, kH = 160;
    // The target has to exist first, because the renderer draws through the SDL renderer it owns.
    // The world is told the same size, so screen coordinates and pixels agree.
    void SetUp() override {
        TestWorld::SetUp();
        std::string error;
        ASSERT_TRUE(target.Create(kW, kH, error)) << error;
        renderer = std::make_unique<hd::SdlRenderer>(target.Renderer());
        renderer->LoadContent(std::string(HD_SOURCE_DIR) + "/tests/fixtures");
        // A square of side 1 around the centre, so a sprite's size is also its size in world
        // units.
        renderer->Shapes().AddFromText("test/square", R"({"polygons": [{"rect": [-0.5, -0.5, 0.5, 0.5]}]})");
        world->SetScreenSize({kW, kH});
    }
    void TearDown() override {
        // Dropped before the world and while the target it draws on still exists.
        renderer.reset();
        TestWorld::TearDown();
    }
    // The box covers the whole target, so there are no bars and pixels count from its corner.
    void Draw() { renderer->Draw(*world, {0, 0, kW, kH}); }
    SDL_Color At(int x, int y) const { return target.PixelAt(x, y); }

    hd::OffscreenTarget target;
    std::unique_ptr<hd::SdlRenderer> renderer;
};

TEST_F(SdlDraw, SpriteLandsWhereTheCameraPutsIt) {
    // Camera at (2, 0), half height 4: 20 pixels per unit; (3, 1) is 20 px right and up of centre.
    SpawnJson(R"({"tag": "MainCamera", "camera": {"orthographicSize": 4, "background": [0, 0, 0.2, 1]}})",
              {2, 0, -10});
    SpawnJson(R"({"sprite": {"shape": "test/square", "color": [1, 0, 0, 1], "size": [1, 1]}})", {3, 1, 0});
    Draw();
    // The camera's blue of 0.2 becomes 0.2 x 255 = 51.
    const SDL_Color bg{0, 0, 51, 255};
    auto expectColor = [&](int x, int y, SDL_Color c) {
        SDL_Color p = At(x, y);
        EXPECT_TRUE(p.r == c.r && p.g == c.g && p.b == c.b)
            << "at " << x << "," << y << ": " << int(p.r) << " " << int(p.g) << " " << int(p.b);
    };
    // The sprite's centre: 45 + 20 across and 80 - 20 down, as screen y grows downwards. One unit
    // is 20 pixels, so the square covers about 55 to 75 by 50 to 70, and the next samples lie just
    // inside two opposite corners.
    expectColor(65, 60, {255, 0, 0, 255});
    expectColor(57, 52, {255, 0, 0, 255});  // inside the 20 px square
    expectColor(73, 68, {255, 0, 0, 255});
    expectColor(80, 60, bg);  // right of it
    expectColor(65, 45, bg);  // above it
    expectColor(25, 100, bg);
}

TEST_F(SdlDraw, WithoutACameraTheProjectViewIsCentredOnTheOrigin) {
    // The size is half the height: 16 units on 160 pixels.
    world->MutableProject().cameraSize = 8;  // 10 px per unit on a 160 px tall area
    SpawnJson(R"({"sprite": {"shape": "test/square", "color": [0, 1, 0, 1], "size": [2, 2]}})", {-2, 0, 0});
    Draw();
    // The sprite at x = -2 has its centre at 45 - 20 = 25 and is 20 pixels wide, so the middle of
    // the picture at 45 shows the backdrop.
    EXPECT_EQ(At(25, 80).g, 255);
    EXPECT_EQ(At(45, 80).g, 12) << "the default backdrop colour";
}

TEST_F(SdlDraw, DrawOrderAndAdditiveBlending) {
    SpawnJson(R"({"tag": "MainCamera", "camera": {"orthographicSize": 4, "background": [0, 0, 0, 1]}})");
    // Created first but ordered on top.
    SpawnJson(R"({"sprite": {"shape": "test/square", "color": [0, 0, 1, 1], "size": [1, 1], "order": 5}})");
    SpawnJson(R"({"sprite": {"shape": "test/square", "color": [1, 0, 0, 1], "size": [3, 3], "order": 1}})");
    SpawnJson(R"({"sprite": {"shape": "test/square", "color": [0, 0.5, 0, 1], "size": [3, 3], "order": 2,
                             "additive": true}})");
    Draw();
    // The blue square is 20 pixels wide and hides the others in the middle. 20 pixels to the side
    // it has ended, while the two squares of 60 pixels still overlap. There the additive green of
    // 0.5 gives about 128 and leaves the red at 255.
    SDL_Color centre = At(45, 80), ring = At(45 + 20, 80);
    EXPECT_EQ(centre.b, 255);
    EXPECT_EQ(centre.r, 0);
    EXPECT_EQ(ring.r, 255);
    EXPECT_NEAR(ring.g, 128, 1);  // added on top of the red
}

TEST_F(SdlDraw, ConcaveOutlinesKeepTheirNotchesEmpty) {
    // SDL's software renderer fills some pairs of triangles as one rectangle; this hull's
    // triangulation has such a pair that would paint over the gap beside the fuselage.
    renderer->Shapes().AddFromText("test/hull",
                                   R"({"polygons": [{"points": [[0, 0.5], [0.09, 0.22], [0.15, -0.04],
        [0.42, -0.3], [0.42, -0.42], [0.15, -0.3], [0.1, -0.42], [0, -0.33]], "mirror": true}]})");
    SpawnJson(R"({"tag": "MainCamera", "camera": {"orthographicSize": 4, "background": [0, 0, 0, 1]}})");
    SpawnJson(R"({"sprite": {"shape": "test/hull", "size": [4, 4]}})");
    Draw();
    EXPECT_EQ(At(45, 80).r, 255) << "inside";
    // One unit is 20 pixels and the sprite 4 units wide, so this pixel is at (0.3, -0.1) in the
    // shape. The wing's upper edge is at about -0.18 there, so the point lies in the gap above it.
    EXPECT_EQ(At(69, 88).r, 0) << "beside the fuselage, above the right wing";
    EXPECT_EQ(At(21, 88).r, 0) << "the same on the left";
}

// A sprite that only turns, mirrors and scales alike along both axes takes its soft edges from
// directions made once per shape; any other one works them out from its pixels. Both must
// draw the same: each case against a hair of stretch that forces the pixel way. Pixels along a
// hard edge may fall either way for a hair, so the light of the whole picture is compared:
// soft edges pushed the wrong way would take a band of light away (or add one).
TEST_F(SdlDraw, SoftEdgesOfTurnedAndMirroredSpritesAsFromTheirPixels) {
    renderer->Shapes().AddFromText("test/parts", R"({"polygons": [
          {"points": [[0, 0.45], [-0.4, -0.3], [0.1, -0.1]], "color": [1, 0.5, 0, 1]},
          {"rect": [-0.4, -0.4, 0.4, 0.4], "stroke": 0.08, "color": [0, 1, 1, 1]},
          {"circle": [0.1, 0.1, 0.15], "segments": 7, "color": [1, 1, 1, 1], "edge": [0, 0, 1, 0.5]}]})");
    // Turns on both sides of the axes, with and without the mirror, because mirroring reverses the
    // direction of the outline and with it the side that counts as outside.
    struct Case {
        float degrees;
        float mirrorX;  // -1: mirrored
    };
    const Case cases[] = {{0, 1}, {30, 1}, {135, 1}, {0, -1}, {250, -1}};
    // Draws the shape alone in a new world and returns the sum of each colour channel over the
    // whole picture. The shape itself stays in the renderer between the calls.
    auto light = [&](const Case& k, float stretch) {
        // A new world keeps the sprite of the call before out of the picture. It starts without
        // this target's screen size, so that is set again.
        MakeWorld("");
        world->SetScreenSize({kW, kH});
        SpawnJson(R"({"tag": "MainCamera", "camera": {"orthographicSize": 4, "background": [0, 0, 0, 1]}})",
                  {0, 0, -10});
        // Off the pixel grid, so that no corner sits on a pixel's edge at one size and not the other.
        hd::GameObject* go =
            SpawnJson(R"({"sprite": {"shape": "test/parts", "size": [3, 3]}})", {0.013f, 0.027f, 0});
        go->transform.SetLocalRotation(k.degrees);
        // Mirroring keeps the scale alike along both axes in size. A stretch in y alone breaks
        // that, which is what selects the other way of finding the edges.
        go->transform.SetLocalScale({k.mirrorX, stretch, 1});
        Draw();
        double sum[3] = {0, 0, 0};
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const SDL_Color c = At(x, y);
                sum[0] += c.r;
                sum[1] += c.g;
                sum[2] += c.b;
            }
        return std::vector<double>(sum, sum + 3);
    };
    for (const Case& k : cases) {
        // A stretch of 1.0003 on a sprite 60 pixels high is about 0.02 pixels: enough to switch
        // the way, too little to change the light by itself.
        const std::vector<double> turned = light(k, 1), pixels = light(k, 1.0003f);
        for (int c = 0; c < 3; ++c) {
            // At least the light of a hundred full pixels, so the ratio below compares something
            // real and never divides by zero.
            EXPECT_GT(pixels[c], 255.0 * 100) << "channel " << c << " is in the picture";
            EXPECT_NEAR(turned[c] / pixels[c], 1.0, 0.01)
                << k.degrees << " " << k.mirrorX << " channel " << c;
        }
    }
}

TEST_F(SdlDraw, MissingShapeDrawsAPlaceholderAndLogsOnce) {
    SpawnJson(R"({"tag": "MainCamera", "camera": {"orthographicSize": 4, "background": [0, 0, 0, 1]}})");
    SpawnJson(R"({"sprite": {"shape": "nope/ghost", "color": [1, 1, 1, 1], "size": [2, 2]}})");
    Draw();
    // The second draw meets the same missing shape again, and the log must still hold one line.
    Draw();
    EXPECT_EQ(world->Log().Count("no shape \"nope/ghost\" in data/shapes: drawn as a placeholder diamond"),
              1);
    SDL_Color c = At(45, 80);
    EXPECT_GT(c.r, 100);  // the diamond's grey
    // 18 pixels out both ways lies inside a square of 40 pixels but outside a diamond of that
    // width, as 18 + 18 is more than 20.
    EXPECT_EQ(At(45 + 18, 80 - 18).r, 0) << "a diamond, not a square";
    // The broken fixture file was reported in the log too.
    bool reported = false;
    for (const std::string& l : world->Log().Lines())
        reported = reported || l.find("shapes/bad.json") != std::string::npos;
    EXPECT_TRUE(reported);
}

TEST_F(SdlDraw, InterfaceImageFillsAndText) {
    // The canvas maps 1080 x 1920 reference units onto 90 x 160 pixels (1/12).
    SpawnJson(R"({"name": "Canvas", "canvas": {}, "children": [
        {"name": "Bar", "rect": {"size": [1080, 240], "anchor": [0.5, 0], "pivot": [0.5, 0]},
         "image": {"color": [1, 1, 0, 1], "fillMethod": "horizontal", "fillAmount": 0.5}},
        {"name": "Timer", "rect": {"size": [480, 480], "anchoredPosition": [0, 300]},
         "image": {"color": [0, 1, 1, 1], "fillMethod": "radial", "fillOrigin": 2, "fillAmount": 0.25}},
        {"name": "Label", "rect": {"size": [1080, 240], "anchor": [0.5, 0.3]},
         "text": {"text": "ЖЖЖЖ", "size": 200, "color": [1, 1, 1, 1]}}]})");
    // Interface y runs up from the bottom. The bar is 90 x 20 pixels along the lower edge, so row
    // 150 runs through its middle; the timer is 40 pixels wide and, 300 units or 25 pixels above
    // the middle, has its centre at row 55.
    Draw();
    EXPECT_EQ(At(20, 150).r, 255) << "left half of the bar is filled";
    EXPECT_EQ(At(20, 150).g, 255);
    EXPECT_EQ(At(70, 150).r, 0) << "right half is not";
    // Radial from the top, a quarter clockwise: the upper right quadrant only (centre 45, 55).
    EXPECT_EQ(At(52, 48).g, 255);
    // This and the next pixel lie in quadrants that are not filled, so the backdrop's green of 12
    // shows through.
    EXPECT_EQ(At(38, 48).g, 12);
    EXPECT_EQ(At(52, 62).g, 12);
    // Cyrillic text drew something bright inside its rectangle.
    int bright = 0;
    // The label is centred at 0.3 of the height from the bottom, which is row 112, and is 20
    // pixels high, hence rows 102 to 122. Red and blue are both asked for, as neither the yellow
    // bar nor the cyan timer has both.
    for (int y = 102; y < 122; ++y)
        for (int x = 0; x < kW; ++x) bright += At(x, y).r > 200 && At(x, y).b > 200 ? 1 : 0;
    EXPECT_GT(bright, 20);
    EXPECT_EQ(renderer->TextTextureCount(), 1u);
    Draw();
    EXPECT_EQ(renderer->TextTextureCount(), 1u) << "unchanged text is not rendered again";
}

TEST_F(SdlDraw, ScreenshotWritesThePlayAreaAsPng) {
    SpawnJson(R"({"tag": "MainCamera", "camera": {"background": [0, 0.2, 0, 1]}})");
    Draw();
    std::string path = ::testing::TempDir() + "/hd-shot.png", error;
    ASSERT_TRUE(hd::SaveScreenshot(target.Renderer(), path, error)) << error;
    SDL_Surface* s = IMG_Load(path.c_str());
    ASSERT_NE(s, nullptr) << IMG_GetError();
    EXPECT_EQ(s->w, kW);
    EXPECT_EQ(s->h, kH);
    // The loader may choose another pixel format for a PNG. After this the bytes are red, green,
    // blue and alpha in that order.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_NE(rgba, nullptr);
    // Pixel (10, 10). Rows are stepped by the pitch, which may be larger than the width times four
    // bytes.
    const auto* px = static_cast<const Uint8*>(rgba->pixels) + 10 * rgba->pitch + 10 * 4;
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[1], 51);
    EXPECT_EQ(px[3], 255);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(s);
    std::remove(path.c_str());
    // Writing to a directory that does not exist must return false and name the path in the error,
    // not end the program.
    EXPECT_FALSE(hd::SaveScreenshot(target.Renderer(), "/nonexistent-dir/x.png", error));
    EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos);
}
