#include "app/App.h"

#ifdef __EMSCRIPTEN__
#include "engine/platform/web/WebPage.h"

// The page learns of the end itself: the browser's runtime outlives main.
int main(int argc, char** argv) {
    const int status = game::RunApp(argc, argv);
    hd::web::Exited(status);
    return status;
}
#else
int main(int argc, char** argv) {
    return game::RunApp(argc, argv);
}
#endif
