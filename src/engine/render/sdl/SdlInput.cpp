#include "engine/render/sdl/SdlInput.h"

namespace hd {

void SdlInput::SetMapping(Vec2 windowSize, Vec2 outputSize, const Letterbox& box) {
    windowSize_ = {windowSize.x > 0 ? windowSize.x : 1, windowSize.y > 0 ? windowSize.y : 1};
    outputSize_ = {outputSize.x > 0 ? outputSize.x : 1, outputSize.y > 0 ? outputSize.y : 1};
    box_ = box;
}

Vec2 SdlInput::MapWindow(float x, float y) const {
    return box_.ToPlay({x * outputSize_.x / windowSize_.x, y * outputSize_.y / windowSize_.y});
}

Vec2 SdlInput::MapNormalised(float x, float y) const {
    return box_.ToPlay({x * outputSize_.x, y * outputSize_.y});
}

int SdlInput::FingerIndex(SDL_FingerID id) const {
    for (int i = 0; i < fingerCount_; ++i)
        if (fingers_[i] == id) return i;
    return -1;
}

void SdlInput::Down(Vec2 p) {
    position_ = p;
    if (held_ || pressed_) return;
    held_ = true;
    pressed_ = true;
}

void SdlInput::Up() {
    if (!held_) return;
    if (pressed_) {
        releaseNext_ = true;  // keep the frame's press visible; let go in the next frame
        return;
    }
    held_ = false;
    released_ = true;
}

void SdlInput::Feed(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = true;
            if (!primaryIsFinger_)
                Down(MapWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = false;
            if (!primaryIsFinger_) {
                position_ = MapWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                Up();
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || primaryIsFinger_) break;
            position_ = MapWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            break;
        case SDL_FINGERDOWN: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // made up from the mouse
            if (FingerIndex(e.tfinger.fingerId) < 0 && fingerCount_ < kMaxFingers)
                fingers_[fingerCount_++] = e.tfinger.fingerId;
            if (!held_ && !primaryIsFinger_) {
                primaryIsFinger_ = true;
                primaryFinger_ = e.tfinger.fingerId;
                Down(MapNormalised(e.tfinger.x, e.tfinger.y));
            }
            break;
        }
        case SDL_FINGERMOTION:
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            if (primaryIsFinger_ && e.tfinger.fingerId == primaryFinger_)
                position_ = MapNormalised(e.tfinger.x, e.tfinger.y);
            break;
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            int i = FingerIndex(e.tfinger.fingerId);
            if (i >= 0) fingers_[i] = fingers_[--fingerCount_];
            if (primaryIsFinger_ && e.tfinger.fingerId == primaryFinger_) {
                position_ = MapNormalised(e.tfinger.x, e.tfinger.y);
                primaryIsFinger_ = false;
                Up();
            }
            break;
        }
        case SDL_KEYDOWN:
            if (!e.key.repeat &&
                (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK))
                pause_ = true;
            break;
        default:
            break;
    }
}

void SdlInput::ReleaseAll() {
    fingerCount_ = 0;
    primaryIsFinger_ = false;
    mouseDown_ = false;
    Up();
}

InputFrame SdlInput::Next(double) {
    InputFrame f;
    f.held = held_;
    f.pressed = pressed_;
    f.released = released_;
    f.position = position_;
    // A new touch lands anywhere; that jump is not motion.
    f.delta = hasLast_ && !pressed_ ? position_ - lastPosition_ : Vec2{};
    f.touchCount = fingerCount_ > 0 ? fingerCount_ : (mouseDown_ ? 1 : 0);
    f.pauseRequest = pause_;
    lastPosition_ = position_;
    hasLast_ = true;
    pressed_ = false;
    released_ = false;
    pause_ = false;
    if (releaseNext_) {
        releaseNext_ = false;
        held_ = false;
        released_ = true;
    }
    return f;
}

}  // namespace hd
