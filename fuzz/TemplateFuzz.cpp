// Templates are data a modder edits: any text is either refused as a DataError naming the file
// or built, spawned and played. Any other exception or crash is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/data/DataError.h"
#include "engine/data/Project.h"
#include "engine/data/TemplateLibrary.h"

namespace {

fuzz::ContentWorld& World() {
    static fuzz::ContentWorld* w = [] {
        auto* cw = new fuzz::ContentWorld();
        cw->store->SetInt("Meeting", 1);
        // An empty scene of its own, so a load tears down whatever an input left behind.
        hd::Project& p = cw->world->MutableProject();
        p.scenes.push_back(std::string(HD_SOURCE_DIR) + "/tests/fixtures/empty-scene.json");
        cw->emptyScene = static_cast<int>(p.scenes.size()) - 1;
        cw->world->LoadSceneNow(cw->emptyScene);
        cw->Snapshot();
        return cw;
    }();
    return *w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ContentWorld& w = World();
    const std::string text(reinterpret_cast<const char*>(data), size);
    w.Restore();
    hd::GameObject* tpl = nullptr;
    try {
        tpl = w.world->Templates().AddFromText("fuzz/input", text);
    } catch (const hd::DataError&) {
        return 0;
    }
    if (tpl) {
        w.world->Spawn(tpl, {0, 0, 0});
        w.StepFrames(2);
    }
    // A clean slate for the next input: whatever the object spawned goes with the scene.
    w.world->LoadSceneNow(w.emptyScene);
    return 0;
}
