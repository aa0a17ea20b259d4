/*
 * Turns a direction, a fire flag and button taps into frames of one pointer. Next serves a block
 * first, then a running tap, then steering.
 */
#include "engine/input/PadPointer.h"

#include <cmath>

namespace hd {

void PadPointer::SetArea(Vec2 size, float referenceHeight) {
    area_ = size;
    // Pixels per reference unit: a height of 1920 against a reference of 960 gives 2.
    pixelsPerReference_ = referenceHeight > 0 && size.y > 0 ? size.y / referenceHeight : 1.0f;
}

void PadPointer::Tap(Button b) {
    if (step_ != Step::None) return;  // one tap at a time
    tapping_ = b;
    // A pointer already down must be lifted first, so a tap takes four frames then and three
    // otherwise.
    step_ = held_ ? Step::Lift : Step::Wait;
}

void PadPointer::ReleaseAll() {
    fly_ = {};
    fire_ = false;
    // held_ stays set, so the following Next still sends the release, and Wanted stays true until
    // it has.
    step_ = Step::None;
}

bool PadPointer::Wanted() const {
    return fire_ || fly_.x != 0 || fly_.y != 0 || step_ != Step::None || held_;
}

InputFrame PadPointer::Frame(bool pressed, bool released) {
    InputFrame f;
    f.held = held_;
    f.pressed = pressed;
    f.released = released;
    f.position = position_;
    // A press reports no motion, so the jump to its position is not read as a drag.
    f.delta = pressed ? Vec2{} : position_ - last_;
    f.touchCount = held_ ? 1 : 0;
    last_ = position_;
    return f;
}

InputFrame PadPointer::Next(double realDelta, bool blocked) {
    if (blocked) {
        step_ = Step::None;
        if (held_) {
            held_ = false;
            return Frame(false, true);
        }
        return Frame(false, false);
    }
    switch (step_) {
        case Step::Lift:
            step_ = Step::Wait;
            held_ = false;
            return Frame(false, true);
        case Step::Wait: {
            // A frame up first: the enhancer's button is shown only in slow motion.
            step_ = Step::Press;
            return Frame(false, false);
        }
        case Step::Press: {
            // Without a locator or a position for the button, the tap is dropped and no press is
            // sent.
            std::optional<Vec2> at = locate_ ? locate_(tapping_) : std::nullopt;
            if (!at) {
                step_ = Step::None;
                return Frame(false, false);
            }
            step_ = Step::Release;
            held_ = true;
            position_ = last_ = *at;
            return Frame(true, false);
        }
        case Step::Release:
            step_ = Step::None;
            held_ = false;
            return Frame(false, true);
        case Step::None:
            break;
    }

    Vec2 dir = fly_;
    const float len = dir.Length();
    // Only longer vectors are shortened: (1, 1) becomes about (0.71, 0.71), while a half tilt
    // keeps half speed.
    if (len > 1) dir = dir * (1.0f / len);
    const bool want = fire_ || len > 0;
    if (want && !held_) {
        held_ = true;
        position_ = last_ = area_ * 0.5f;
        return Frame(true, false);
    }
    if (!want && held_) {
        held_ = false;
        return Frame(false, true);
    }
    // Scaling by real time and pixels per reference unit keeps the speed equal across frame rates
    // and window heights.
    if (held_) position_ += dir * (kSpeed * pixelsPerReference_ * static_cast<float>(realDelta));
    return Frame(false, false);
}

}  // namespace hd
