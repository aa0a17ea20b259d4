#include "app/WebRunner.h"

#include <SDL.h>

#include <iostream>
#include <memory>
#include <optional>

#include "app/HudTaps.h"
#include "app/ReplayBar.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/ReplayInput.h"
#include "engine/platform/web/WebPage.h"
#include "engine/render/sdl/SdlInput.h"
#include "engine/render/sdl/SdlNavKeys.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/render/sdl/SdlWindow.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "replay/ReplayControls.h"
#include "ui/PauseControl.h"

namespace game {

namespace {

// The canvas follows the page: its CSS size is the page's, its pixels that times the ratio.
void FollowPage(hd::SdlWindow& window) {
    int w = 0, h = 0;
    double ratio = 1;
    hd::web::PageSize(w, h, ratio);
    if (w <= 0 || h <= 0) return;
    int cw = 0, ch = 0;
    SDL_GetWindowSize(window.Window(), &cw, &ch);
    if (cw != w || ch != h) SDL_SetWindowSize(window.Window(), w, h);
}

// The player's device outlives a run: watching a replay makes another, and so does coming back.
// Before the player uses one, a touch screen's finger.
std::optional<hd::InputDevice> g_lastDevice;

// Fast runs (the bot over minutes of game time, replays) draw only now and then.
constexpr long long kFastDrawEvery = 4;

// What lives for the whole run; made inside a try, so that a failure while making it is
// reported like one during play.
struct WebRun {
    hd::SdlWindow window;
    std::unique_ptr<hd::SdlRenderer> renderer;
    hd::SdlInput input;
    hd::SdlNavKeys navKeys;
    struct PersonInput : hd::InputSource {
        hd::SdlInput& in;
        hd::SdlNavKeys& keys;
        PersonInput(hd::SdlInput& i, hd::SdlNavKeys& k) : in(i), keys(k) {}
        hd::InputFrame Next(double dt) override {
            hd::InputFrame f = in.Next(dt);
            f.nav = keys.Take();
            return f;
        }
    } personInput{input, navKeys};
    hd::InputSource* source = nullptr;
    float aspect = 9.0f / 16.0f;
    bool person = false;
    bool fast = false;
    double freq = 1;
    Uint64 last = 0;
    bool firstFrame = true;
    bool quit = false;
    long long stepped = 0;
    uint64_t persisted = 0;

    // 0 on success; otherwise the exit status.
    int Open(hd::World& world, const RunSettings& s);
    // One frame; false ends the run.
    bool Frame(hd::World& world, const RunSettings& s, long long frame);
    void Handle(const SDL_Event& e, const RunSettings& s);
};

int WebRun::Open(hd::World& world, const RunSettings& s) {
    const hd::Project& project = world.GetProject();
    std::string error;
    int pageW = project.windowWidth, pageH = project.windowHeight;
    double ratio = 1;
    hd::web::PageSize(pageW, pageH, ratio);
    if (pageW <= 0 || pageH <= 0) {
        pageW = project.windowWidth;
        pageH = project.windowHeight;
    }
    // SDL would yield to the browser inside every present; this loop yields once per frame itself.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
    if (!window.Open("HELIXDRIFT", pageW, pageH, s.fullscreen, error)) {
        std::cerr << "helixdrift: " << error << "\n";
        world.Log(error);
        return 1;
    }
    world.Log("window open: renderer " + window.RendererName() + ", page " + std::to_string(pageW) + "x" +
              std::to_string(pageH) + " at pixel ratio " + std::to_string(ratio));
    if (project.windowHeight > 0)
        aspect = static_cast<float>(project.windowWidth) / static_cast<float>(project.windowHeight);
    renderer = std::make_unique<hd::SdlRenderer>(window.Renderer());
    if (!s.fontRegular.empty()) renderer->UseFonts(s.fontRegular, s.fontBold);
    renderer->LoadContent(world.ContentDir());
    if (!renderer->FontsOk()) {
        std::cerr << "helixdrift: " << renderer->FontError() << "\n";
        world.Log(renderer->FontError());
        return 1;
    }
    input.SetReferenceHeight(static_cast<float>(project.windowHeight));
    input.UseRenderer(window.Renderer());
    if (!g_lastDevice)
        g_lastDevice = hd::web::TouchScreen() ? hd::InputDevice::Touch : hd::InputDevice::Mouse;
    input.SetLastDevice(*g_lastDevice);
    input.SetLocate([&world](hd::PadPointer::Button b) { return HudTapPoint(world, b); });
    person = !s.input;
    source = s.input ? s.input : &personInput;
    if (s.wrapInput) source = s.wrapInput(*source);
    fast = hd::web::FastRun();
    freq = static_cast<double>(SDL_GetPerformanceFrequency());
    last = SDL_GetPerformanceCounter();
    persisted = s.store ? s.store->DirectCommits() : 0;
    return 0;
}

void WebRun::Handle(const SDL_Event& e, const RunSettings& s) {
    switch (e.type) {
        case SDL_QUIT:
            quit = true;
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_F11) window.ToggleFullscreen();
            if (s.overlay) PressReplayKey(e.key.keysym.sym);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                input.ReleaseAll();
                // Back from another tab, the player finds the pause panel, not the action.
                if (person && game::PauseControl::instance && game::PauseControl::instance->CanPause())
                    input.RequestPause();
            }
            break;
        default:
            break;
    }
    input.Feed(e);
    navKeys.Feed(e);
}

bool WebRun::Frame(hd::World& world, const RunSettings& s, long long frame) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e, s);
    if (quit || (s.stop && *s.stop) || world.QuitRequested()) return false;

    const Uint64 now = SDL_GetPerformanceCounter();
    double dt = static_cast<double>(now - last) / freq;
    last = now;
    // The browser stops a hidden page's frames: the time away is not game time.
    if (firstFrame || fast || dt > 0.25) dt = 1.0 / 60.0;

    FollowPage(window);
    const hd::Letterbox box = window.Layout(aspect);
    if (box.w <= 0 || box.h <= 0) return true;
    input.SetMapping(window.WindowSize(), window.OutputSize(), box);
    // A replay keeps the screens it was recorded on (the interface's layout is part of the state).
    if (!s.replay && world.ScreenSize() != box.Size()) world.SetScreenSize(box.Size());
    input.SetPadActive(!s.overlay && game::PauseControl::instance &&
                       game::PauseControl::instance->CanPause());
    if (person) world.SetDevice(input.LastDevice());
    g_lastDevice = input.LastDevice();

    bool ended = false;
    if (!StepShownFrame(world, s, input, navKeys, *source, box.Size(), dt, stepped, ended)) return false;
    // A won level is in IndexedDB as soon as the browser can take it.
    if (s.store && s.store->DirectCommits() != persisted) {
        persisted = s.store->DirectCommits();
        hd::web::PersistSaves();
    }
    if (!fast || frame % kFastDrawEvery == 0 || ended) {
        renderer->Draw(world, box);
        if (s.overlay) renderer->DrawOverlay(*s.overlay);
        SDL_RenderPresent(window.Renderer());
    }
    if (firstFrame) {
        world.Log("first frame drawn " + std::to_string(MillisSince(s.started)) + " ms after start");
        world.Audio().StartBackgroundWork();
    }
    firstFrame = false;
    return !ended;
}

}  // namespace

int WebRunner::Run(hd::World& world, const RunSettings& s) noexcept {
    // Failures are caught frame by frame: the wait between frames must stay outside every try.
    auto failed = [&world](const char* what) {
        std::cerr << "helixdrift: " << what << "\n";
        world.Log(what);
        return 1;
    };
    std::unique_ptr<WebRun> run;
    try {
        run = std::make_unique<WebRun>();
        if (int rc = run->Open(world, s)) return rc;
    } catch (const std::exception& e) {
        return failed(e.what());
    }
    for (long long frame = 0; s.frameLimit < 0 || frame < s.frameLimit; ++frame) {
        bool more = false;
        try {
            more = run->Frame(world, s, frame);
        } catch (const std::exception& e) {
            return failed(e.what());
        }
        if (!more) break;
        hd::web::WaitForNextFrame();
    }
    return 0;
}

}  // namespace game
