/*
 * Translates controller buttons and key presses into menu keys and keeps the latest one in
 * pending_ until Take collects it. There is no queue: two presses between two calls of Take leave
 * just the second, and events without a menu meaning leave the pending key as it was.
 */
#include "engine/render/sdl/SdlNavKeys.h"

namespace hd {

void SdlNavKeys::Feed(const SDL_Event& e) {
    if (e.type == SDL_CONTROLLERBUTTONDOWN) {
        switch (e.cbutton.button) {
            case SDL_CONTROLLER_BUTTON_DPAD_UP:
                pending_ = NavKey::Up;
                break;
            case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                pending_ = NavKey::Down;
                break;
            case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                pending_ = NavKey::Left;
                break;
            case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                pending_ = NavKey::Right;
                break;
            case SDL_CONTROLLER_BUTTON_A:
                pending_ = NavKey::Activate;
                break;
            case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
                pending_ = NavKey::Next;
                break;
            case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
                pending_ = NavKey::Previous;
                break;
            default:
                break;
        }
        return;
    }
    if (e.type != SDL_KEYDOWN) return;
    const SDL_Keymod mod = static_cast<SDL_Keymod>(e.key.keysym.mod);
    // Matched by the key's symbol, so these keys follow the keyboard layout, unlike the scancodes
    // used for flying.
    switch (e.key.keysym.sym) {
        case SDLK_UP:
            pending_ = NavKey::Up;
            break;
        case SDLK_DOWN:
            pending_ = NavKey::Down;
            break;
        case SDLK_LEFT:
            pending_ = NavKey::Left;
            break;
        case SDLK_RIGHT:
            pending_ = NavKey::Right;
            break;
        case SDLK_TAB:
            pending_ = (mod & KMOD_SHIFT) ? NavKey::Previous : NavKey::Next;
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            // Repeats are dropped, so holding Enter activates once, whereas held arrows and Tab
            // keep stepping.
            if (!e.key.repeat) pending_ = NavKey::Activate;
            break;
        case SDLK_d:
            if ((mod & KMOD_CTRL) && (mod & KMOD_SHIFT) && !e.key.repeat) pending_ = NavKey::Developer;
            break;
        default:
            break;
    }
}

// Reading clears the key, so a second call without a new press in between returns None.
NavKey SdlNavKeys::Take() {
    NavKey k = pending_;
    pending_ = NavKey::None;
    return k;
}

}  // namespace hd
