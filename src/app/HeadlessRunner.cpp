#include "app/HeadlessRunner.h"

#include <iostream>

#include "engine/render/sdl/Screenshot.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/scene/World.h"

namespace game {

int HeadlessRunner::Run(hd::World& world, const RunSettings& s) {
    hd::InputFrame idle;
    for (long long f = 0;
         (s.frameLimit < 0 || f < s.frameLimit) && !(s.stop && *s.stop) && !world.QuitRequested(); ++f)
        world.Step(s.input ? s.input->Next(1.0 / 60.0) : idle, 1.0 / 60.0);
    if (s.screenshot.empty()) return 0;

    const hd::Project& p = world.GetProject();
    hd::Letterbox area{0, 0, p.windowWidth, p.windowHeight};
    world.SetScreenSize(area.Size());
    hd::OffscreenTarget target;
    std::string error;
    if (!target.Create(area.w, area.h, error)) {
        std::cerr << "helixdrift: screenshot not written: " << error << "\n";
        world.Log("screenshot not written: " + error);
        return 1;
    }
    hd::SdlRenderer renderer(target.Renderer());
    renderer.LoadContent(world.ContentDir());
    renderer.Draw(world, area);
    world.Log("first frame drawn " + std::to_string(MillisSince(s.started)) + " ms after start");
    if (!hd::SaveScreenshot(target.Renderer(), s.screenshot, error)) {
        std::cerr << "helixdrift: screenshot not written: " << error << "\n";
        world.Log("screenshot not written: " + error);
        return 1;
    }
    world.Log("screenshot written to " + s.screenshot);
    return 0;
}

}  // namespace game
