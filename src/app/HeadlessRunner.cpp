/*
 * Steps a world through a run with nobody watching, then draws at most one picture of where it
 * ended. Input comes from the settings' source or an idle one, wrapped if asked, while a replay
 * supplies the screen size and the frame delta. The loop ends on the frame limit, the stop flag, a
 * quit request or afterFrame returning false, and the picture is still drawn after any of these.
 * Each failure to make it goes to stderr and the world's log.
 */
#include "app/HeadlessRunner.h"

#include <iostream>

#include "engine/input/ReplayInput.h"
#include "engine/render/sdl/Screenshot.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/scene/World.h"
#include "state/SavedKeys.h"

namespace game {

int HeadlessRunner::Run(hd::World& world, const RunSettings& s) {
    hd::ScriptedInput idle;  // nobody at the screen
    hd::InputSource* source = s.input ? s.input : &idle;
    if (s.wrapInput) source = s.wrapInput(*source);
    // Nothing is drawn before a screenshot at the end, so drawing-only work may be skipped.
    world.SetDrawing(!s.screenshot.empty());
    if (s.screen) world.SetScreenSize(*s.screen);
    // A negative frameLimit means no limit and 0 runs no frame. With a limit of 3, afterFrame sees
    // 1, 2 and 3, since f is raised before the call.
    for (long long f = 0;
         (s.frameLimit < 0 || f < s.frameLimit) && !(s.stop && *s.stop) && !world.QuitRequested();) {
        if (s.replay) world.SetScreenSize(s.replay->NextScreen());
        const hd::InputFrame in = source->Next(1.0 / 60.0);
        world.Step(in, s.replay ? s.replay->Delta() : 1.0 / 60.0);
        ++f;
        if (s.afterFrame && !s.afterFrame(f)) break;
    }
    if (s.screenshot.empty()) return 0;

    const hd::Project& p = world.GetProject();
    hd::Letterbox area{0, 0, p.windowWidth, p.windowHeight};
    // The run may have used another size, from s.screen or a replay, so the layout is set to the
    // project's window before drawing.
    world.SetScreenSize(area.Size());
    hd::OffscreenTarget target;
    std::string error;
    if (!target.Create(area.w, area.h, error)) {
        std::cerr << "helixdrift: screenshot not written: " << error << "\n";
        world.Log("screenshot not written: " + error);
        return 1;
    }
    hd::SdlRenderer renderer(target.Renderer());
    if (!s.fontRegular.empty()) renderer.UseFonts(s.fontRegular, s.fontBold);
    renderer.LoadContent(world.ContentDir());
    if (!renderer.FontsOk()) {
        std::cerr << "helixdrift: screenshot not written: " << renderer.FontError() << "\n";
        world.Log("screenshot not written: " + renderer.FontError());
        return 1;
    }
    renderer.SetInterfaceColour(game::SavedKeys::InterfaceColour(world.Store()));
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
