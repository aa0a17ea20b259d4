/*
 * Turns a key press into changes of the shared ReplayControls::state; picking a speed also clears
 * the pause, so pressing 2 while paused resumes at speed 2.
 */
#include "app/ReplayKeys.h"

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
            c.paused = false;
            break;
        case SDLK_ESCAPE:
            c.exit = true;
            break;
        default:
            break;
    }
}

}  // namespace game
