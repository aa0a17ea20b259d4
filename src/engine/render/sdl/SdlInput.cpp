/*
 * Collects SDL events into held state and one-shot flags, and turns them into one InputFrame per
 * call of Next. Feed updates the mouse or finger pointer directly, while keys and controllers
 * leave their state in keys_, padFire_ and pads_ for UpdatePad to sum up later. Next then chooses
 * between the hand's frame and the one from pad_. Events are to be fed before Next, and SetMapping
 * has to be current for their positions to land in the play area.
 */
#include "engine/render/sdl/SdlInput.h"

#include <cmath>

#include "engine/input/KeyBindings.h"

namespace hd {

namespace {

// The values index keys_, so their order and count must match that array.
enum Key { kLeft, kRight, kUp, kDown, kFire };

// The arrows always fly; the bound keys (WASD and Space by default: layout-independent positions,
// under the same fingers on any keyboard) too.
int KeyFor(SDL_Scancode sc) {
    switch (sc) {
        case SDL_SCANCODE_LEFT:
            return kLeft;
        case SDL_SCANCODE_RIGHT:
            return kRight;
        case SDL_SCANCODE_UP:
            return kUp;
        case SDL_SCANCODE_DOWN:
            return kDown;
        default:
            break;
    }
    // A key without a binding becomes Pause here, which is none of the five cases below and so
    // gives -1; Feed then leaves keys_ alone.
    switch (KeyBindings::Current().ForKey(sc).value_or(Action::Pause)) {
        case Action::Left:
            return kLeft;
        case Action::Right:
            return kRight;
        case Action::Up:
            return kUp;
        case Action::Down:
            return kDown;
        case Action::Fire:
            return kFire;
        default:
            return -1;
    }
}

constexpr float kStickDeadZone = 0.25f;
// Above the middle: some pads rest a trigger at half its range until it is first moved.
constexpr Sint16 kTriggerDown = 20000;

// The lowest raw value, -32768, comes out slightly below -1; UpdatePad caps the stick's length at
// 1, so that excess never reaches the speed.
float Axis(SDL_GameController* c, SDL_GameControllerAxis a) {
    return static_cast<float>(SDL_GameControllerGetAxis(c, a)) / 32767.0f;
}

}  // namespace

SdlInput::~SdlInput() {
    for (SDL_GameController*& c : pads_)
        if (c) SDL_GameControllerClose(c);
}

// Rebuilds direction and fire from what is held now, adding up the keys and the open controllers.
// Opposite keys cancel: left and right together give 0.
void SdlInput::UpdatePad() {
    Vec2 fly{static_cast<float>(keys_[kRight] - keys_[kLeft]), static_cast<float>(keys_[kDown] - keys_[kUp])};
    bool fire = keys_[kFire];
    for (int i = 0; i < kMaxPads; ++i) {
        SDL_GameController* c = pads_[i];
        if (!c) continue;
        Vec2 stick{Axis(c, SDL_CONTROLLER_AXIS_LEFTX), Axis(c, SDL_CONTROLLER_AXIS_LEFTY)};
        // A stick at length 0.625 gives (0.625 - 0.25) / 0.75 = 0.5 of the speed; the division by
        // len turns the stick into a unit direction first. Speed thus starts from 0 at the dead
        // zone's edge instead of jumping to a quarter.
        const float len = stick.Length();
        // Past the dead zone the stick's travel maps onto the whole speed range.
        if (len > kStickDeadZone)
            fly += stick * ((std::min(len, 1.0f) - kStickDeadZone) / (1 - kStickDeadZone) / len);
        fly.x += static_cast<float>(SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) -
                                    SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT));
        fly.y += static_cast<float>(SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN) -
                                    SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP));
        fire = fire || padFire_[i] ||
               SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > kTriggerDown ||
               SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > kTriggerDown;
    }
    pad_.SetFly(fly);
    pad_.SetFire(fire);
}

void SdlInput::SetMapping(Vec2 windowSize, Vec2 outputSize, const Letterbox& box) {
    // A size of zero or less becomes 1, because MapWindow divides by the window size.
    windowSize_ = {windowSize.x > 0 ? windowSize.x : 1, windowSize.y > 0 ? windowSize.y : 1};
    outputSize_ = {outputSize.x > 0 ? outputSize.x : 1, outputSize.y > 0 ? outputSize.y : 1};
    box_ = box;
}

Vec2 SdlInput::MapWindow(float x, float y) const {
    // With a window 800 wide and an output 1600 wide, x = 100 becomes output pixel 200 before the
    // letterbox takes it into the play area.
    return box_.ToPlay({x * outputSize_.x / windowSize_.x, y * outputSize_.y / windowSize_.y});
}

Vec2 SdlInput::MapNormalised(float x, float y) const {
    SDL_Rect vp{0, 0, 0, 0};
    if (renderer_) SDL_RenderGetViewport(renderer_, &vp);
    // Without a usable viewport the finger's 0..1 range is spread over the whole output.
    if (vp.w <= 0 || vp.h <= 0) return box_.ToPlay({x * outputSize_.x, y * outputSize_.y});
    return box_.ToPlay({static_cast<float>(vp.x) + x * static_cast<float>(vp.w),
                        static_cast<float>(vp.y) + y * static_cast<float>(vp.h)});
}

int SdlInput::FingerIndex(SDL_FingerID id) const {
    for (int i = 0; i < fingerCount_; ++i)
        if (fingers_[i] == id) return i;
    return -1;
}

// The position moves in any case, but a second press is ignored while one is held or not yet
// reported.
void SdlInput::Down(Vec2 p) {
    position_ = p;
    if (held_ || pressed_) return;
    held_ = true;
    pressed_ = true;
}

// A press that MouseFrame has not reported yet delays the release by one frame; otherwise a quick
// tap between two frames would never show as pressed and held. An Up without a press does nothing.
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
            device_ = InputDevice::Mouse;
            if (!pad_.Busy()) padLast_ = false;
            // The mouse may not take the pointer from a finger or from a busy pad; mouseDown_
            // above is still recorded for the touch count.
            if (!primaryIsFinger_ && !pad_.Busy())
                Down(MapWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = false;
            if (!primaryIsFinger_) {
                // The position is set before Up, so the release is reported where the button was
                // let go.
                position_ = MapWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                Up();
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || primaryIsFinger_) break;
            // A hand on the mouse, not a pointer warped or nudged by a pixel.
            if (std::abs(e.motion.xrel) + std::abs(e.motion.yrel) > 2) device_ = InputDevice::Mouse;
            if (!pad_.Busy()) padLast_ = false;
            position_ = MapWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            break;
        case SDL_FINGERDOWN: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // made up from the mouse
            device_ = InputDevice::Touch;
            if (FingerIndex(e.tfinger.fingerId) < 0 && fingerCount_ < kMaxFingers)
                fingers_[fingerCount_++] = e.tfinger.fingerId;
            if (!pad_.Busy()) padLast_ = false;
            // held_ also covers the mouse, so a finger landing during a mouse drag is counted but
            // does not become the pointer.
            if (!held_ && !primaryIsFinger_ && !pad_.Busy()) {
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
            // The last finger fills the gap, so the list stays dense but its order changes.
            if (i >= 0) fingers_[i] = fingers_[--fingerCount_];
            if (primaryIsFinger_ && e.tfinger.fingerId == primaryFinger_) {
                position_ = MapNormalised(e.tfinger.x, e.tfinger.y);
                primaryIsFinger_ = false;
                Up();
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            const SDL_Scancode sc = e.key.keysym.scancode;
            // The window's own keys (fullscreen, screenshot) say nothing of how the player plays.
            if (down && sc != SDL_SCANCODE_F11 && sc != SDL_SCANCODE_F12) device_ = InputDevice::Keyboard;
            const std::optional<Action> action = KeyBindings::Current().ForKey(sc);
            if (down && !e.key.repeat &&
                (e.key.keysym.sym == SDLK_ESCAPE || sc == SDL_SCANCODE_AC_BACK || action == Action::Pause))
                pause_ = true;
            // Releases are stored as well as presses, and a repeated key-down just sets the same
            // value again.
            if (int k = KeyFor(sc); k >= 0) keys_[k] = down;
            if (down && !e.key.repeat && action == Action::Ability) pad_.Tap(PadPointer::Button::Ability);
            if (down && !e.key.repeat && action == Action::Enhancer) pad_.Tap(PadPointer::Button::Enhancer);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // The first free slot takes the controller; with four open, another is ignored. In
            // this event 'which' is a device index, while the events below carry an instance id.
            for (SDL_GameController*& c : pads_) {
                if (c) continue;
                c = SDL_GameControllerOpen(e.cdevice.which);
                break;
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            for (int i = 0; i < kMaxPads; ++i) {
                SDL_GameController* c = pads_[i];
                if (!c || SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) != e.cdevice.which)
                    continue;
                SDL_GameControllerClose(c);
                pads_[i] = nullptr;
                padFire_[i] = false;
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            const std::optional<Action> action = KeyBindings::Current().ForPad(e.cbutton.button);
            for (int i = 0; i < kMaxPads; ++i) {
                SDL_GameController* c = pads_[i];
                if (!c || SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) != e.cbutton.which)
                    continue;
                // Fire is held state, so it has to be stored for the button-up too, before the
                // break below drops releases.
                if (action == Action::Fire) padFire_[i] = down;
            }
            if (!down) break;
            device_ = InputDevice::Pad;
            if (action == Action::Pause || e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK) pause_ = true;
            // Off play (panels, menus) B goes back, as Esc does.
            if (!padActive_ && e.cbutton.button == SDL_CONTROLLER_BUTTON_B) pause_ = true;
            if (action == Action::Ability) pad_.Tap(PadPointer::Button::Ability);
            if (action == Action::Enhancer) pad_.Tap(PadPointer::Button::Enhancer);
            break;
        }
        case SDL_CONTROLLERAXISMOTION:
            // About half of the axis range: smaller movements do not change the last used device.
            if (std::abs(e.caxis.value) > 16000) device_ = InputDevice::Pad;
            break;
        default:
            break;
    }
}

void SdlInput::ReleaseAll() {
    for (bool& k : keys_) k = false;
    for (bool& f : padFire_) f = false;
    pad_.ReleaseAll();
    fingerCount_ = 0;
    primaryIsFinger_ = false;
    mouseDown_ = false;
    // Through Up, a press not yet reported still appears for one frame before it is let go.
    Up();
}

// The hand's frame is taken first because its held and released flags decide whether the pad's
// pointer may be used. The pad state and area are refreshed before pad_.Next reads them.
InputFrame SdlInput::Next(double realDelta) {
    const bool pause = pause_;
    pause_ = false;
    InputFrame f = MouseFrame();
    UpdatePad();
    pad_.SetArea({static_cast<float>(box_.w), static_cast<float>(box_.h)}, referenceHeight_);
    const bool handBusy = f.held || f.released;
    if (handBusy || pad_.Busy() || pad_.Wanted() || padLast_) {
        // The second argument is true while the hand has the pointer or while the pads may not
        // fly.
        InputFrame p = pad_.Next(realDelta, handBusy || !padActive_);
        // The keys' pointer stays where they left it until the hand moves.
        if (!handBusy && (p.held || p.released || padLast_)) {
            f = p;
            padLast_ = true;
        }
    }
    // Set last, since f may have been replaced by the pad's frame above.
    f.pauseRequest = pause;
    return f;
}

// Reports the hand's pointer and uses up its one-shot flags. A click that goes down and up between
// two calls gives a first frame with held and pressed, then a second with released and held off.
InputFrame SdlInput::MouseFrame() {
    InputFrame f;
    f.held = held_;
    f.pressed = pressed_;
    f.released = released_;
    f.position = position_;
    // A new touch lands anywhere; that jump is not motion.
    f.delta = hasLast_ && !pressed_ ? position_ - lastPosition_ : Vec2{};
    f.touchCount = fingerCount_ > 0 ? fingerCount_ : (mouseDown_ ? 1 : 0);
    lastPosition_ = position_;
    hasLast_ = true;
    pressed_ = false;
    released_ = false;
    // Done after f was filled, so the delayed release shows in the next frame, not in this one.
    if (releaseNext_) {
        releaseNext_ = false;
        held_ = false;
        released_ = true;
    }
    return f;
}

}  // namespace hd
