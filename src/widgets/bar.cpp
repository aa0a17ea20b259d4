#include "widgets/bar.h"

#include "engine/store/SettingsStore.h"
#include "engine/ui/RectTransform.h"

namespace game {

void bar::Describe(hd::ClassBuilder<bar>& b) {
    b.Field("_rectTransform", &bar::_rectTransform);
}

void bar::OnStart() {
    if (!_rectTransform || Store().GetInt("Meeting") != 1) return;
    // Bar length by ship code 1..5; ship 2 keeps the layout.
    static const float kScales[] = {0.8f, 1, 1.3f, 0.9f, 0.7f};
    const int code = Store().GetInt("CodeShip");
    if (code < 1 || code > 5 || code == 2) return;
    const float scale = kScales[code - 1];
    // The scale works about the pivot: move the pivot so the left edge stays under the label.
    hd::RectTransform& r = *_rectTransform;
    r.anchoredPosition.x += r.pivot.x * r.size.x * (scale - r.Owner().transform.LocalScale().x);
    r.Owner().transform.SetLocalScale({scale, 1, 0});
}

}  // namespace game
