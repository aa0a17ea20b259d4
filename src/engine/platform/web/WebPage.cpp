/*
 * Passes each call on to a C function that the page's script library supplies. C linkage keeps
 * those names unmangled so that they link, and int answers become bools, nonzero meaning true.
 */
#include "engine/platform/web/WebPage.h"

extern "C" {
void hd_web_wait_frame() noexcept;
void hd_web_page_size(int* w, int* h, double* ratio);
void hd_web_persist();
int hd_web_fast_run();
int hd_web_touch_screen();
void hd_web_exited(int status) noexcept;
}

namespace hd::web {

void WaitForNextFrame() noexcept {
    hd_web_wait_frame();
}
void PageSize(int& w, int& h, double& pixelRatio) {
    hd_web_page_size(&w, &h, &pixelRatio);
}
void PersistSaves() {
    hd_web_persist();
}
bool FastRun() {
    return hd_web_fast_run() != 0;
}
bool TouchScreen() {
    return hd_web_touch_screen() != 0;
}
void Exited(int status) noexcept {
    hd_web_exited(status);
}

}  // namespace hd::web
