/*
 * Declares the command line to CLI11, lets it parse, then checks what it leaves open. Numeric
 * options other than --gun are first collected as text and converted by the strict parsers of
 * OptionValues. Paths must not be empty, and --screen is split and tied to --headless. The first
 * problem found prints one line on stderr and returns 2, so options checked before it may already
 * be stored in o. Only a nullopt result means that o is complete.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>
#include <iostream>

#include "app/OptionValues.h"

#ifndef HD_VERSION
// Must be a quoted string literal: the version output below joins it to its neighbours by literal
// concatenation.
#define HD_VERSION "dev"
#endif

namespace game {

std::optional<int> ParseOptions(int argc, char** argv, Options& o,
                                const std::function<std::string(const Options&)>& helpFooter) {
    CLI::App app{"helixdrift: a vertical space shooter"};
    app.set_version_flag("--version", std::string("helixdrift ") + HD_VERSION);
    // Numbers arrive as text and are read strictly below: CLI11 would take "1e308" or "-1" for a seed.
    std::string frames, seconds, scene, seed, deleteAt;
    app.add_flag("--headless", o.headless,
                 "no window and no audio device; fixed 1/60 s frames, as fast as possible");
    app.add_option("--frames", frames, "stop after N frames")->type_name("N");
    app.add_option("--seconds", seconds, "stop after S seconds of frames (S x 60 frames)")->type_name("S");
    app.add_option("--scene", scene, "start in scene N (build index, listed below)")->type_name("N");
    app.add_option("--seed", seed, "seed of the game's random generator (0 to 2^64-1)")->type_name("N");
    app.add_option("--save-dir", o.saveDir, "directory of the saved state and the log (default below)")
        ->type_name("DIR");
    app.add_option("--content", o.contentDir,
                   "content directory (project.json, scenes, templates); default: the installed data, "
                   "else the build tree's")
        ->type_name("DIR");
    app.add_flag("--verbose", o.verbose,
                 "echo the game's log to stderr, and say where the content was found");
    app.add_flag("--autoplay", o.autoplay,
                 "a bot plays through the pointer, like a person (its draws follow --seed)");
    // CLI11 sets a flag to true when it is given, but the option stored in o has the opposite
    // sense. It is therefore caught here and inverted after a successful parse.
    bool noShop = false;
    app.add_flag("--autoplay-no-shop", noShop,
                 "the bot never buys in the shop (to compare runs with and without)");
    app.add_flag(
        "--dev", o.dev,
        "developer mode: the menu shows the developer panel's button, and Ctrl+Shift+D opens the panel");
    app.add_flag("--fullscreen", o.fullscreen,
                 "start in desktop fullscreen (F11 toggles; the choice is kept)");
    // Bound directly to the optional, which stays empty unless the option is given. The range
    // check runs inside the parse, so 9 ends as a ParseError with status 2.
    app.add_option("--gun", o.gun,
                   "play with gun CODE (0..8): writes the saved \"CodeGun\" like the menu's gun buttons; "
                   "a gun the save does not own is refused (exit 2, the save untouched)")
        ->check(CLI::Range(0, 8));
    app.add_option("--screenshot", o.screenshot,
                   "write a PNG of the last frame to FILE after the run (also headless)")
        ->type_name("FILE");
    auto* record = app.add_option("--record", o.record,
                                  "record the run's input and a state hash every 60 frames to FILE")
                       ->type_name("FILE");
    auto* replay = app.add_option("--replay", o.replay,
                                  "play a recording with its frame deltas (its seed and scene unless given); "
                                  "exit 1 when the game diverges from it")
                       ->type_name("FILE");
    app.add_option(
           "--dump-world", o.dumpWorld,
           "when the run ends, write the live scene to FILE as JSON: every object with its path, tag, "
           "world transform, tint and components with their fields")
        ->type_name("FILE");
    app.add_option(
           "--delete-data-at", deleteAt,
           "at frame N, delete the saved progress as the settings' DELETE DATA does, if the menu is up "
           "(for the crash test)")
        ->type_name("N");
    std::string screen;
    auto* screenOpt = app.add_option("--screen", screen,
                                     "headless: lay the interface out on a WxH screen (in pixels) instead of "
                                     "540x960, as a window of that play area would; a recording keeps it")
                          ->type_name("WxH");
    // A replay sets the screen size itself before each frame, so a size given here would be
    // overwritten. Exclusions are enforced by the parse and end with status 2.
    screenOpt->excludes(replay);
    replay->excludes(record);
    // The name is looked up among the options already added, so this must stay below the
    // --autoplay flag.
    replay->excludes("--autoplay");
    try {
        app.parse(argc, argv);
        o.autoplayShops = !noShop;
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        // The footer is optional, and calling an empty std::function would throw.
        if (helpFooter) std::cout << helpFooter(o);
        return 0;
    } catch (const CLI::CallForVersion&) {
        std::cout << "helixdrift " HD_VERSION "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << "helixdrift: " << e.what() << " (helixdrift --help lists the options)\n";
        return 2;
    }
    std::string error;
    // Captures error by reference and prints what it holds at the time of the call, so the message
    // must be set first.
    auto fail = [&] {
        std::cerr << "helixdrift: " << error << "\n";
        return 2;
    };
    // An empty value would quietly mean "none": a normal run instead of a replay, nothing written.
    for (const auto& [name, value] : {std::pair<const char*, const std::string*>{"--replay", &o.replay},
                                      {"--record", &o.record},
                                      {"--screenshot", &o.screenshot},
                                      {"--dump-world", &o.dumpWorld},
                                      {"--save-dir", &o.saveDir},
                                      {"--content", &o.contentDir}}) {
        // The count tells an option given with an empty value from one not given at all, where an
        // empty string is the normal default.
        if (app.count(name) && value->empty()) {
            error = std::string(name) + ": empty path";
            return fail();
        }
    }
    // The same test guards each number below: an option given as "" has a count of 1, so it
    // reaches the parser and is refused instead of ignored. Left out, it keeps the default of -1;
    // a given 0 is valid.
    if (!frames.empty() || app.count("--frames")) {
        auto v = ParseWholeNumber("--frames", frames, 0, kMaxFrames, error);
        if (!v) return fail();
        o.frames = *v;
    }
    if (!seconds.empty() || app.count("--seconds")) {
        // Fractions are allowed: 2.5 seconds stands for 150 frames at 60 a second.
        auto v = ParseSeconds("--seconds", seconds, error);
        if (!v) return fail();
        o.seconds = *v;
    }
    if (!scene.empty() || app.count("--scene")) {
        // The content's scene count is checked once the content is found.
        auto v = ParseWholeNumber("--scene", scene, 0, 9999, error);
        if (!v) return fail();
        // The cast cannot lose anything, as the value is at most 9999.
        o.scene = static_cast<int>(*v);
    }
    if (!deleteAt.empty() || app.count("--delete-data-at")) {
        // The lowest value is 1 here, so 0 is refused, unlike for --frames.
        auto v = ParseWholeNumber("--delete-data-at", deleteAt, 1, kMaxFrames, error);
        if (!v) return fail();
        o.deleteDataAt = *v;
    }
    if (app.count("--screen")) {
        // Splits at the first lower-case x: "800x600" has it at index 3, giving "800" and "600".
        // In "800x600x2" the height text becomes "600x2", which the strict parser refuses. Without
        // an x both numbers stay empty and fail the test below.
        const size_t x = screen.find('x');
        std::optional<long long> w, h;
        if (x != std::string::npos) {
            w = ParseWholeNumber("--screen", std::string_view(screen).substr(0, x), 1, 16384, error);
            if (w) h = ParseWholeNumber("--screen", std::string_view(screen).substr(x + 1), 1, 16384, error);
        }
        if (!w || !h) {
            // Replaces the message from ParseWholeNumber, which would quote only one half of the
            // value.
            error = "--screen: expected WIDTHxHEIGHT, each 1 to 16384 pixels, not \"" + screen + "\"";
            return fail();
        }
        // Tested after the value itself, so a malformed size is reported first even when
        // --headless is missing too.
        if (!o.headless) {
            error = "--screen: only with --headless (a window's screen is its play area)";
            return fail();
        }
        o.screen = std::pair<int, int>(static_cast<int>(*w), static_cast<int>(*h));
    }
    // The seed stays an empty optional when not given, which keeps an explicit --seed 0 distinct
    // from no seed.
    if (!seed.empty() || app.count("--seed")) {
        auto v = ParseSeed("--seed", seed, error);
        if (!v) return fail();
        o.seed = *v;
    }
    return std::nullopt;
}

}  // namespace game
