/*
 * Advances a windowed run by one shown frame, which may hold several world steps or none. During a
 * watched replay the live pointer and navigation keys drive only the overlay world, while the
 * replayed world takes its input from the given source. Keys and overlay meet in the static
 * ReplayControls::state, which decides how many steps follow.
 */
#include "app/ReplayBar.h"

#include "engine/input/ReplayInput.h"
#include "engine/render/sdl/SdlInput.h"
#include "engine/render/sdl/SdlNavKeys.h"
#include "engine/scene/World.h"
#include "replay/ReplayControls.h"

namespace game {

void PressReplayKey(SDL_Keycode key) {
    auto& c = ReplayControls::state;
    switch (key) {
        case SDLK_SPACE:
            c.paused = !c.paused;
            break;
        case SDLK_1:
        case SDLK_2:
        case SDLK_4:
            c.speed = key == SDLK_1 ? 1 : key == SDLK_2 ? 2 : 4;
            // Choosing a speed also resumes a paused replay.
            c.paused = false;
            break;
        case SDLK_ESCAPE:
            c.exit = true;
            break;
        default:
            break;
    }
}

int StepReplayBar(const RunSettings& s, hd::SdlInput& input, hd::SdlNavKeys& navKeys, hd::Vec2 screen,
                  double dt) {
    hd::InputFrame pointer = input.Next(dt);
    pointer.nav = navKeys.Take();
    // A pause request leaves the replay, just as Escape does.
    if (pointer.pauseRequest) ReplayControls::state.exit = true;
    s.overlay->SetDevice(input.LastDevice());
    if (s.overlay->ScreenSize() != screen) s.overlay->SetScreenSize(screen);
    s.overlay->Step(pointer, dt);
    return s.framesPerShow ? s.framesPerShow() : 1;
}

bool StepShownFrame(hd::World& world, const RunSettings& s, hd::SdlInput& input, hd::SdlNavKeys& navKeys,
                    hd::InputSource& source, hd::Vec2 screen, double dt, long long& stepped, bool& ended) {
    int steps = 1;
    if (s.overlay) {
        steps = StepReplayBar(s, input, navKeys, screen, dt);
        // A negative count means the viewer left, so the world is not stepped again.
        if (steps < 0) return false;
    } else if (s.input) {
        input.Next(dt);  // read even when unused: it clears its edges
    }
    ended = false;
    // With 4 steps and afterFrame returning false on the second, the last two are skipped. With 0
    // steps the world stands still, yet the result is still true.
    for (int k = 0; k < steps && !ended; ++k) {
        if (s.replay) world.SetScreenSize(s.replay->NextScreen());
        const hd::InputFrame in = source.Next(dt);
        world.Step(in, s.replay ? s.replay->Delta() : dt);
        ended = s.afterFrame && !s.afterFrame(++stepped);
    }
    return true;
}

}  // namespace game
