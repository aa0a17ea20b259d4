/*
 * Plays a recording back in a fresh world on a throwaway settings store. A recording that does not
 * open or was made with other content is refused first. The world is then stepped up to the run's
 * start frame, and after that handed to the platform's runner together with the replay and a
 * second world holding the controls. One frame counter and one checkpoint test span both phases,
 * so a mismatch ends playback in either. ResetStatics runs before the world is built and after it
 * is gone, on the exception paths too.
 */
#include "app/KeptReplay.h"

#include <memory>
#include <optional>

#include "RegisterComponents.h"
#ifdef __EMSCRIPTEN__
#include "app/WebRunner.h"
#else
#include "app/WindowedRunner.h"
#endif
#include "engine/audio/AudioSystem.h"
#include "engine/audio/openal/OpenAlBackend.h"
#include "engine/data/ContentHash.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/input/ReplayInput.h"
#include "engine/scene/Log.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "replay/ReplayControls.h"

namespace game {

std::string WatchKeptRun(const KeptRun& run, const std::string& contentDir, const RunSettings& base,
                         const std::string& logFile, const std::string& language) noexcept {
    // Nothing may leave by an exception: in the browser the runner below suspends the page, which
    // it can do only through plain calls, and a call that may throw is made through a trampoline.
    try {
        std::string error;
        std::unique_ptr<hd::ReplayInput> replay = hd::ReplayInput::Open(run.session, error);
        if (!replay) return "replay.unreadable";
        // A recording that carries no content hash is let through; only a hash that differs is
        // refused.
        if (replay->ContentHash() && *replay->ContentHash() != hd::ContentHash(contentDir))
            return "replay.other_content";

        // Takes the settings the recording started with, so the world reads those and not the
        // player's. It is declared before the world that holds a pointer to it, and so outlives
        // it.
        hd::SettingsStore sandbox;
        if (replay->StartPrefs()) {
            for (const auto& [key, v] : *replay->StartPrefs()) {
                if (const int* i = std::get_if<int>(&v)) sandbox.SetInt(key, *i);
                if (const float* f = std::get_if<float>(&v)) sandbox.SetFloat(key, *f);
                if (const std::string* s = std::get_if<std::string>(&v)) sandbox.SetString(key, *s);
            }
        }
        sandbox.Save();
        RegisterComponents();
        ResetStatics();
        // Kept outside the block below, whose closing brace destroys the world before the final
        // ResetStatics; the answer has to survive that.
        std::string notice;
        {
            hd::WorldOptions wo;
            wo.contentDir = contentDir;
            wo.seed = replay->Seed().value_or(0);
            wo.store = &sandbox;
            hd::World world(wo);
            world.Log().ContinueFile(logFile);
            world.Log("replay: watching " + run.session + " from frame " + std::to_string(run.startFrame));
            world.LoadSceneNow(replay->Scene().value_or(0));

            const auto& checks = replay->Checkpoints();
            size_t nextCheck = 0;
            long long frame = 0;
            std::optional<long long> diverged;
            // Compares the state hash only when the frame count equals the next checkpoint's: with
            // checkpoints at 60 and 120, frames 1 to 59 pass unchecked. nextCheck moves on only at
            // an exact match, so the list must be in ascending frame order.
            auto check = [&] {
                if (nextCheck < checks.size() && checks[nextCheck].frame == frame) {
                    if (checks[nextCheck].hash != world.StateHash()) diverged = frame;
                    ++nextCheck;
                }
            };
            // Up to the level, unseen and unheard.
            while (frame < run.startFrame && !replay->Finished() && !diverged) {
                world.SetScreenSize(replay->NextScreen());
                const hd::InputFrame in = replay->Next(0);
                world.Step(in, replay->Delta());
                ++frame;
                check();
            }
            // A negative endFrame means the run goes on to the end of the recording.
            const long long end =
                run.endFrame >= 0 ? run.endFrame : static_cast<long long>(replay->FrameCount());
            if (!diverged && frame < end) {
                world.Audio().UseBackend(std::make_unique<hd::OpenAlBackend>());
                // The controls: a world of their own, with nothing in it the replay could check.
                hd::SettingsStore controlsStore;
                // The controls follow the player's current language, while the replayed world
                // keeps the one in its recorded settings.
                controlsStore.SetString("Language", language);
                for (const char* key : {"CSR", "CSG", "CSB"})
                    if (sandbox.HasKey(key)) controlsStore.SetFloat(key, sandbox.GetFloat(key));
                hd::WorldOptions co;
                co.contentDir = contentDir;
                co.store = &controlsStore;
                hd::World controls(co);
                if (hd::GameObject* tpl = controls.Templates().Get("ui/ReplayControls"))
                    controls.Spawn(tpl, {});
                // This state is static, so an exit or pause left from an earlier viewing would
                // otherwise act on this one at once.
                ReplayControls::state = {};
                RunSettings rs = base;
                rs.logFirstFrame = false;
                // The caller's frame limit does not apply here; afterFrame below decides where
                // playback ends.
                rs.frameLimit = -1;
                rs.screenshot.clear();
                rs.input = replay.get();
                rs.replay = replay.get();
                // A wrapper from the base settings would stand between the recording and the world
                // and could change the input.
                rs.wrapInput = nullptr;
                rs.overlay = &controls;
                // A negative count makes StepShownFrame return false before it steps the world
                // again.
                rs.framesPerShow = [] {
                    return ReplayControls::state.exit ? -1 : ReplayControls::FramesPerShow();
                };
                // The runner's own count is ignored, as it knows nothing of the frames already
                // stepped. With startFrame 600 and endFrame 900, frame is 600 on entry and the
                // 300th call returns false.
                rs.afterFrame = [&](long long) {
                    ++frame;
                    check();
                    return !diverged && frame < end && !replay->Finished();
                };
                // The screenshot of a watched replay (--screenshot with a replay to watch) comes at its end.
                rs.screenshot = base.screenshot;
#ifdef __EMSCRIPTEN__
                WebRunner::Run(world, rs);
#else
                WindowedRunner::Run(world, rs);
#endif
            }
            if (diverged) {
                world.Log("replay: " + run.session + " no longer matches the game at frame " +
                          std::to_string(*diverged) + "; playback stopped");
                notice = "replay.desync";
            }
        }
        ResetStatics();
        return notice;
    } catch (const std::exception& e) {
        ResetStatics();
        // Logging can throw as well, and an exception leaving this noexcept function would end the
        // process.
        try {
            hd::Logger log;
            log.ContinueFile(logFile);
            log.Write(std::string("replay: ") + run.session + " could not be shown: " + e.what());
        } catch (...) {
        }
        return "replay.unreadable";
    } catch (...) {
        ResetStatics();
        return "replay.unreadable";
    }
}

}  // namespace game
