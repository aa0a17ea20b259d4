#include "app/Options.h"

#include <CLI/CLI.hpp>
#include <iostream>

#ifndef HD_VERSION
#define HD_VERSION "dev"
#endif

namespace game {

std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
    CLI::App app{"helixdrift: a vertical space shooter"};
    app.set_version_flag("--version", std::string("helixdrift ") + HD_VERSION);
    app.add_flag("--headless", o.headless, "no window and no audio device; fixed 1/60 s frames, as fast as possible");
    app.add_option("--frames", o.frames, "stop after N frames")->check(CLI::NonNegativeNumber);
    app.add_option("--seconds", o.seconds, "stop after S seconds of frames (S x 60 frames)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--scene", o.scene, "start in scene N (build index)")->check(CLI::NonNegativeNumber);
    app.add_option("--seed", o.seed, "seed of the game's random generator");
    app.add_option("--save-dir", o.saveDir, "directory of the saved state and the log");
    app.add_option("--content", o.contentDir, "content directory (project.json, scenes, templates)");
    app.add_flag("--verbose", o.verbose, "echo the game's log to stderr");
    app.add_flag("--autoplay", o.autoplay, "a bot plays through the pointer, like a person (its draws follow --seed)");
    bool noShop = false;
    app.add_flag("--autoplay-no-shop", noShop, "the bot never buys in the shop (to compare runs with and without)");
    app.add_flag("--dev", o.dev, "show the developer panel's button in the menu (Ctrl+Shift+D opens it anyway)");
    app.add_flag("--fullscreen", o.fullscreen, "start in desktop fullscreen (F11 toggles)");
    app.add_option("--screenshot", o.screenshot,
                   "write a PNG of the last frame to FILE after the run (also headless)");
    auto* record = app.add_option("--record", o.record,
                                  "record the run's input and a state hash every 60 frames to FILE");
    auto* replay = app.add_option("--replay", o.replay,
                                  "play a recording with its frame deltas (its seed and scene unless given); "
                                  "exit 1 when the game diverges from it");
    replay->excludes(record);
    replay->excludes("--autoplay");
    try {
        app.parse(argc, argv);
        o.autoplayShops = !noShop;
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return 2;
    }
    return std::nullopt;
}

}  // namespace game
