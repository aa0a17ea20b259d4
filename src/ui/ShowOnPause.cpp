#include "ui/ShowOnPause.h"

namespace game {

void ShowOnPause::Describe(hd::ClassBuilder<ShowOnPause>& b) {
    b.Field("obj", &ShowOnPause::obj);
}

void ShowOnPause::OnFrame() {}

}  // namespace game
