// The level scene reads its plan from three saved records. Input lines 1-3 are "KeyLevel",
// "MiniKey" and "UnderMiniKey"; whatever they hold, the level loads and plays.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "level/SceneManager.h"

namespace {

fuzz::ContentWorld& World() {
    static fuzz::ContentWorld* w = [] {
        auto* cw = new fuzz::ContentWorld();
        // The menu first, as the game starts: it leaves the persistent managers behind.
        cw->store->SetInt("Meeting", 1);
        cw->world->LoadSceneNow(0);
        cw->StepFrames(1);
        cw->Snapshot();
        return cw;
    }();
    return *w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ContentWorld& w = World();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string lines[3];
    for (std::string& line : lines) {
        size_t nl = text.find('\n');
        line = std::string(text.substr(0, nl));
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    }
    w.Restore();
    w.store->SetInt("Meeting", 1);
    w.store->SetString("KeyLevel", lines[0]);
    w.store->SetString("MiniKey", lines[1]);
    w.store->SetString("UnderMiniKey", lines[2]);
    w.world->LoadSceneNow(1);
    if (!game::SceneManager::instance) std::abort();
    w.StepFrames(3);
    return 0;
}
