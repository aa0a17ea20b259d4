/*
 * Adjusts the bar's position and width once to suit the saved ship, and only while "Meeting" is 1.
 */
#include "widgets/bar.h"

#include "engine/store/SettingsStore.h"
#include "engine/ui/RectTransform.h"

namespace game {

void bar::Describe(hd::ClassBuilder<bar>& b) {
    b.Field("_rectTransform", &bar::_rectTransform);
}

void bar::OnStart() {
    if (!_rectTransform || Store().GetInt("Meeting") != 1) return;
    struct Fit {
        float shift, scale;
    };
    // By ship code 1..5; ship 2 keeps the layout.
    static const Fit kFits[] = {{-25, 0.8f}, {0, 1}, {37.5f, 1.3f}, {-12.5f, 0.9f}, {-37.5f, 0.7f}};
    const int code = Store().GetInt("CodeShip");
    if (code < 1 || code > 5 || code == 2) return;
    const Fit& f = kFits[code - 1];
    // The shift is relative to the layout, so running this twice would move the bar twice. Ship 1
    // moves x by -25 and sets the width scale to 0.8.
    _rectTransform->anchoredPosition.x += f.shift;
    _rectTransform->Owner().transform.SetLocalScale({f.scale, 1, 0});
}

}  // namespace game
