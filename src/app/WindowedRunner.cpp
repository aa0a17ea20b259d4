/*
 * Opens the game's window and runs its loop until a quit, the stop flag, the frame limit or the
 * run's own end. A pass feeds SDL events to `input`, `navKeys` and a LoopState, measures the time
 * gone by, fits the picture to the window, lets StepShownFrame step the world from one
 * InputSource, then draws and presents. An unbounded run sleeps while its window is away, and
 * without vsync the loop paces itself. The window's placement is read from the store before
 * opening and written back after the loop; the last used device stays in a global between runs.
 */
#include "app/WindowedRunner.h"

#include <SDL.h>
#include <SDL_image.h>

#include <ctime>
#include <filesystem>
#include <iostream>

#include "app/HudTaps.h"
#include "app/ReplayBar.h"
#include "app/WindowPlacement.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/KeyBindings.h"
#include "engine/input/KeyCapture.h"
#include "engine/input/ReplayInput.h"
#include "engine/platform/WindowRequests.h"
#include "engine/render/sdl/Screenshot.h"
#include "engine/render/sdl/SdlInput.h"
#include "engine/render/sdl/SdlNavKeys.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/render/sdl/SdlWindow.h"
#include "engine/scene/World.h"
#include "replay/ReplayControls.h"
#include "state/SavedKeys.h"
#include "ui/PauseControl.h"

namespace game {

namespace {

// Names the file by local time to the second. A further shot within that second gets -2, then -3,
// so an existing file is not reused. A failed lookup counts as "does not exist", which ends the
// search instead of throwing.
std::string ScreenshotName(const std::string& dir) {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    std::string base = std::string("screenshot-") + buf;
    namespace fs = std::filesystem;
    fs::path p = fs::path(dir) / (base + ".png");
    std::error_code ec;
    for (int i = 2; fs::exists(p, ec); ++i) p = fs::path(dir) / (base + "-" + std::to_string(i) + ".png");
    return p.string();
}

// What the event pump decided for the loop.
struct LoopState {
    bool quit = false;
    bool minimised = false;
    bool unfocused = false;
    bool screenshot = false;
    // Counts on while the window has focus too; losing focus sets it back to 0, and the loop may
    // sleep from 2 on.
    int awayFrames = 0;  // frames drawn since the window went away (the pause panel needs one)
};

// Needs SDL's video subsystem running. Usable bounds leave out taskbars and docks. A display that
// cannot report them is skipped, so the list can be empty.
std::vector<DisplayArea> Displays() {
    std::vector<DisplayArea> out;
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) == 0) out.push_back({r.x, r.y, r.w, r.h});
    }
    return out;
}

// Game controllers for the run's lifetime; pads plugged in later arrive as events.
class ControllerSubsystem {
public:
    // SDL counts the starts of a subsystem, so the destructor must undo this one only if it
    // succeeded.
    ControllerSubsystem() : ok_(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {}
    ~ControllerSubsystem() {
        if (ok_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    // A copy would quit the subsystem twice for one start.
    ControllerSubsystem(const ControllerSubsystem&) = delete;
    ControllerSubsystem& operator=(const ControllerSubsystem&) = delete;
    bool Ok() const { return ok_; }

private:
    bool ok_;
};

// The player's device outlives a window: watching a replay opens another, and so does coming back.
hd::InputDevice g_lastDevice = hd::InputDevice::Mouse;

}  // namespace

// Returns 0, or 1 when the window cannot open, the fonts fail or the final screenshot cannot be
// written. A missing icon or missing controller support is logged and the run goes on.
int WindowedRunner::Run(hd::World& world, const RunSettings& s) {
    const hd::Project& project = world.GetProject();
    hd::SdlWindow window;
    std::string error;
    WindowPlacement place;
    place.w = project.windowWidth;
    place.h = project.windowHeight;
    // Video is started here just to list the displays, before there is a window, and released
    // again. Without a store, or if video does not start, the project's size is used, centred.
    if (s.store && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        place = RestorePlacement(*s.store, project.windowWidth, project.windowHeight, Displays());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    const int px = place.hasPosition ? place.x : SDL_WINDOWPOS_CENTERED;
    const int py = place.hasPosition ? place.y : SDL_WINDOWPOS_CENTERED;
    if (!window.Open("HELIXDRIFT", place.w, place.h, s.fullscreen || place.fullscreen, error, px, py)) {
        std::cerr << "helixdrift: " << error << " (--headless runs without one)\n";
        world.Log(error);
        return 1;
    }
    world.Log("window open: renderer " + window.RendererName() +
              (window.HasVSync() ? ", vsync" : ", no vsync"));
    const float aspect = project.windowHeight > 0 ? static_cast<float>(project.windowWidth) /
                                                        static_cast<float>(project.windowHeight)
                                                  : 9.0f / 16.0f;
    const std::string iconPath = world.ContentDir() + "/icons/helixdrift-128.png";
    if (SDL_Surface* icon = IMG_Load(iconPath.c_str())) {
        SDL_SetWindowIcon(window.Window(), icon);
        SDL_FreeSurface(icon);
    } else {
        world.Log("window icon not set: " + std::string(IMG_GetError()));
    }
    hd::SdlRenderer renderer(window.Renderer());
    if (!s.fontRegular.empty()) renderer.UseFonts(s.fontRegular, s.fontBold);
    renderer.LoadContent(world.ContentDir());
    if (!renderer.FontsOk()) {
        std::cerr << "helixdrift: " << renderer.FontError() << "\n";
        world.Log(renderer.FontError());
        return 1;
    }
    // Declared before `input`, so it is destroyed after it and the subsystem outlives the reader
    // of its events.
    ControllerSubsystem controllers;
    if (!controllers.Ok()) world.Log(std::string("no game controllers: ") + SDL_GetError());
    hd::SdlInput input;
    input.SetLastDevice(g_lastDevice);
    hd::SdlNavKeys navKeys;
    hd::WindowRequests::Get().hasWindow = true;
    if (s.store)
        hd::KeyBindings::SetCurrent(
            hd::KeyBindings::Load(*s.store, [&world](const std::string& l) { world.Log(l); }));
    input.SetReferenceHeight(static_cast<float>(project.windowHeight));
    input.UseRenderer(window.Renderer());
    input.SetLocate([&world](hd::PadPointer::Button b) { return HudTapPoint(world, b); });
    // A person plays (not the bot, not a replay): the window pauses for them and hides the cursor.
    const bool person = !s.input;
    // What SDL was last told, so that SDL_ShowCursor is called on a change and not on each frame.
    bool cursorHidden = false;
    // A person's frames carry their menu keys, before a recorder sees them (kept replays play them back).
    struct PersonInput : hd::InputSource {
        hd::SdlInput& in;
        hd::SdlNavKeys& keys;
        PersonInput(hd::SdlInput& i, hd::SdlNavKeys& k) : in(i), keys(k) {}
        hd::InputFrame Next(double dt) override {
            hd::InputFrame f = in.Next(dt);
            // Menu keys travel in the same InputFrame as the steering, so a source that wraps this
            // one gets both together.
            f.nav = keys.Take();
            return f;
        }
    } personInput(input, navKeys);
    hd::InputSource* source = s.input ? s.input : &personInput;
    // Wrapping comes last, so the wrapper receives the source already chosen. `personInput` lives
    // on this stack: a wrapper must not read from it after Run returns.
    if (s.wrapInput) source = s.wrapInput(*source);

    // A bounded run (tests, recordings) keeps going without focus: nobody is there to give it.
    const bool sleepWhenAway = s.frameLimit < 0;
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const double target = 1.0 / window.RefreshRate();
    // Ticks in one refresh period, rounded down: at 60 Hz and 1,000,000,000 ticks a second that is
    // 16,666,666.
    const Uint64 frameTicks = static_cast<Uint64>(freq * target);
    // 0 means no deadline yet; the next paced frame sets one from its own start.
    Uint64 deadline = 0;
    Uint64 last = SDL_GetPerformanceCounter();
    bool firstFrame = true;
    LoopState st;
    long long stepped = 0;  // frames given to the world (an empty window skips some)
    hd::Letterbox box = window.Layout(aspect);
    int status = 0;

    // Takes events from both the poll loop and the sleeping wait. A key taken for a binding
    // returns early, so neither `input` nor `navKeys` sees it; other events reach both, even after
    // the switch below has acted on them.
    auto handle = [&](const SDL_Event& e) {
        // A binding button of the Settings waits for this key: it neither plays nor navigates.
        hd::KeyCapture& capture = hd::KeyCapture::Get();
        if (capture.listening &&
            ((e.type == SDL_KEYDOWN && !e.key.repeat) || e.type == SDL_CONTROLLERBUTTONDOWN)) {
            const bool esc = e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE;
            // Esc cancels a pad capture as well as a key capture, and leaves `code` as it was.
            if (esc) {
                capture.cancelled = true;
                capture.listening = false;
                return;
            }
            // The press must be of the kind waited for. With forPad set, a pad button matches and
            // its button number is stored, while a keyboard key falls through to normal handling.
            // Keys are stored as scancodes, so by place on the keyboard and not by letter.
            if (capture.forPad == (e.type == SDL_CONTROLLERBUTTONDOWN)) {
                capture.code = capture.forPad ? static_cast<int>(e.cbutton.button)
                                              : static_cast<int>(e.key.keysym.scancode);
                capture.listening = false;
                return;
            }
        }
        switch (e.type) {
            case SDL_QUIT:
                st.quit = true;
                break;
            case SDL_KEYDOWN:
                // Without this, holding F11 would toggle fullscreen over and over. The break
                // leaves just the switch, so repeats still reach both Feed calls.
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_F11) window.ToggleFullscreen();
                if (e.key.keysym.sym == SDLK_F12) st.screenshot = true;
                if (s.overlay) PressReplayKey(e.key.keysym.sym);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                        st.minimised = true;
                        input.ReleaseAll();
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_SHOWN:
                        st.minimised = false;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        st.unfocused = true;
                        st.awayFrames = 0;
                        // The key-up may go to another window from here on, so whatever is held is
                        // let go now.
                        input.ReleaseAll();
                        // Back from elsewhere, the player finds the pause panel, not the action.
                        if (person && game::PauseControl::instance &&
                            game::PauseControl::instance->CanPause())
                            input.RequestPause();
                        break;
                    case SDL_WINDOWEVENT_MOVED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        // `place` keeps the last ordinary windowed geometry. Fullscreen, maximised
                        // and minimised sizes are passed over, so that they do not replace the
                        // size to come back to.
                        if (!window.IsFullscreen() && !(SDL_GetWindowFlags(window.Window()) &
                                                        (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))) {
                            SDL_GetWindowPosition(window.Window(), &place.x, &place.y);
                            SDL_GetWindowSize(window.Window(), &place.w, &place.h);
                            place.hasPosition = true;
                        }
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        st.unfocused = false;
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
        input.Feed(e);
        navKeys.Feed(e);
    };

    for (long long frame = 0; s.frameLimit < 0 || frame < s.frameLimit; ++frame) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(e);
        while (sleepWhenAway && (st.minimised || st.unfocused) && st.awayFrames >= 2 && !st.quit &&
               !(s.stop && *s.stop)) {
            // Asleep until something happens; the timeout only looks at the stop flag.
            if (SDL_WaitEventTimeout(&e, 250)) handle(e);
            // Restarts the timing: the time asleep is dropped from dt, firstFrame makes the next
            // step one refresh period, and pacing begins anew.
            last = SDL_GetPerformanceCounter();
            deadline = 0;
            firstFrame = true;
        }
        if (st.quit || (s.stop && *s.stop) || world.QuitRequested()) break;

        const Uint64 now = SDL_GetPerformanceCounter();
        double dt = static_cast<double>(now - last) / freq;
        last = now;
        if (firstFrame) dt = target;  // start-up and waking up are not game time

        box = window.Layout(aspect);
        // Nothing to draw into. `last` is already moved on, so the skipped time does not pile up
        // in the next dt. The pass counts towards frameLimit but not in `stepped`.
        if (box.w <= 0 || box.h <= 0) continue;
        input.SetMapping(window.WindowSize(), window.OutputSize(), box);
        // A replay keeps the screens it was recorded on (the interface's layout is part of the state).
        if (!s.replay && world.ScreenSize() != box.Size()) world.SetScreenSize(box.Size());

        // Over a replay the pad works the controls' buttons: B leaves, as Esc does.
        input.SetPadActive(!s.overlay && game::PauseControl::instance &&
                           game::PauseControl::instance->CanPause());
        if (person) world.SetDevice(input.LastDevice());
        auto& requests = hd::WindowRequests::Get();
        // Cleared before acting, so one request toggles once.
        if (requests.toggleFullscreen) {
            requests.toggleFullscreen = false;
            window.ToggleFullscreen();
        }
        // Reports the window's real state back, including a change made with F11.
        requests.fullscreen = window.IsFullscreen();
        // There are two ways to stop: a false return leaves at once without drawing, while `ended`
        // lets this last frame be drawn and presented before the break further down.
        bool ended = false;
        if (!StepShownFrame(world, s, input, navKeys, *source, box.Size(), dt, stepped, ended)) break;
        renderer.SetInterfaceColour(game::SavedKeys::InterfaceColour(world.Store()));
        renderer.Draw(world, box);
        if (s.overlay) renderer.DrawOverlay(*s.overlay);
        // Taken before the present, while the finished frame with its overlay is in the
        // backbuffer; SDL does not promise to keep it afterwards.
        if (st.screenshot) {
            st.screenshot = false;
            std::string path = ScreenshotName(s.saveDir);
            if (hd::SaveScreenshot(window.Renderer(), path, error))
                world.Log("screenshot written to " + path);
            else
                world.Log("screenshot not written: " + error);
        }
        SDL_RenderPresent(window.Renderer());
        ++st.awayFrames;
        const bool hide = person && game::PauseControl::instance && game::PauseControl::instance->Flying();
        if (hide != cursorHidden) {
            SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
            cursorHidden = hide;
        }
        // firstFrame turns true again after each sleep, so the frame number is needed to keep this
        // to the start of the run.
        if (firstFrame && frame == 0) {
            if (s.logFirstFrame)
                world.Log("first frame drawn " + std::to_string(MillisSince(s.started)) + " ms after start");
            // Music renders ahead now that the window shows (and only where it is heard).
            world.Audio().StartBackgroundWork();
        }
        firstFrame = false;
        if (ended) break;

        if (!window.HasVSync()) {
            // No vsync: wait for a steady deadline (not "the rest of this frame", which drifts
            // with the millisecond sleeps); after a long stall start afresh instead of racing.
            deadline = deadline == 0 ? now + frameTicks : deadline + frameTicks;
            Uint64 t = SDL_GetPerformanceCounter();
            // More than one period late, the missed frames are dropped. At 60 Hz with a deadline
            // at 100 ms, reaching here at 120 ms moves the deadline to 120; at 110 ms it stays,
            // and the next one, near 116.7, catches up.
            if (t > deadline + frameTicks) deadline = t;
            while (t < deadline) {
                double ms = static_cast<double>(deadline - t) * 1000.0 / freq;
                // Sleeps about a millisecond short, because SDL_Delay may overrun, then polls the
                // counter: 10.4 ms left gives a delay of 9 ms, and 1.5 ms or less is not slept at
                // all.
                if (ms > 1.5) SDL_Delay(static_cast<Uint32>(ms - 1.0));
                t = SDL_GetPerformanceCounter();
            }
        }
    }

    if (s.store) {
        place.fullscreen = window.IsFullscreen();
        // Closed while fullscreen, maximised or minimised, the window leaves `place` with the last
        // windowed geometry noted by the event handler, and that is what gets saved.
        if (!place.fullscreen &&
            !(SDL_GetWindowFlags(window.Window()) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))) {
            SDL_GetWindowPosition(window.Window(), &place.x, &place.y);
            SDL_GetWindowSize(window.Window(), &place.w, &place.h);
            place.hasPosition = true;
        }
        SavePlacement(*s.store, place);
    }
    // Cursor visibility belongs to SDL as a whole, not to this window, so a hide still in force
    // would outlast the run.
    SDL_ShowCursor(SDL_ENABLE);
    g_lastDevice = input.LastDevice();
    // Draws the world's last state again, as the presented backbuffer cannot be relied on. `box`
    // was laid out before the loop, so this works even if no frame was drawn. The overlay is left
    // out here.
    if (!s.screenshot.empty()) {
        renderer.SetInterfaceColour(game::SavedKeys::InterfaceColour(world.Store()));
        renderer.Draw(world, box);
        if (hd::SaveScreenshot(window.Renderer(), s.screenshot, error)) {
            world.Log("screenshot written to " + s.screenshot);
        } else {
            std::cerr << "helixdrift: screenshot not written: " << error << "\n";
            world.Log("screenshot not written: " + error);
            // Unlike a failed F12 shot, which is just logged, a failure here sets the exit status:
            // this picture was asked for at the start.
            status = 1;
        }
    }
    return status;
}

}  // namespace game
