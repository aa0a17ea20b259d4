/*
 * Builds text for two readers: the block that heads a run's log and the tail of the --help output.
 * Both functions append to one string and return it, leaving the writing to the caller. SceneName
 * supplies the labels for the scene list in the help.
 */
#include "app/RunHeader.h"

#include <SDL.h>
#include <sys/utsname.h>

#include <ctime>
#include <filesystem>

#ifndef HD_VERSION
// Fallback for a build that does not define it. It must stay a string literal, as must
// HD_BUILD_TYPE, because RunHeader joins them to the literals beside them at compile time.
#define HD_VERSION "dev"
#endif
#ifndef HD_BUILD_TYPE
#define HD_BUILD_TYPE "unknown"
#endif

namespace game {

std::string RunHeader(const RunFacts& f) {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char when[64];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S %z", &tm);
    std::string platform = SDL_GetPlatform();
    utsname u{};
    // If uname fails, SDL's platform name stands alone.
    if (uname(&u) == 0) platform += std::string(" ") + u.release + " " + u.machine;
    SDL_version sdl;
    // Asks the SDL library that is running, which can differ from the headers compiled against.
    SDL_GetVersion(&sdl);
    std::string out;
    out += "==== helixdrift " HD_VERSION " (" HD_BUILD_TYPE " build), started " + std::string(when) + "\n";
    out += "platform: " + platform + ", SDL " + std::to_string(sdl.major) + "." + std::to_string(sdl.minor) +
           "." + std::to_string(sdl.patch) + "\n";
    out += "video: " + f.video + "\n";
    out += "audio: " + f.audio + "\n";
    out += "save dir: " + f.saveDir + "\n";
    out += "content: " + f.content + "\n";
    out += "fonts: " + f.fonts + "\n";
    // No space after the colon: the fallback brings its own, so a non-empty f.arguments needs a
    // leading space too.
    out += "arguments:" + (f.arguments.empty() ? std::string(" none") : f.arguments) + "\n";
    return out;
}

std::string SceneName(const std::string& file) {
    return std::filesystem::path(file).stem().string();
}

std::string HelpFooter(const std::string& saveDir, const std::vector<std::string>& scenes) {
    std::string out =
        "\nIn the window (the defaults; Settings > CONTROLS binds them again):\n"
        "  mouse or finger  press anywhere to fly at full speed, drag to steer; held, the gun\n"
        "                   fires; let go for slow motion\n"
        "  arrows, WASD     fly (the gun fires while they are held); Space fires in place at\n"
        "                   full speed; with every key up the game runs in slow motion\n"
        "  E  ability       Q  enhancer       Esc or P  pause and resume (Esc: back in the menus)\n"
        "  panels and menus: arrows or Tab move the focus, Enter presses, Esc goes back\n"
        "  F11  fullscreen  F12  screenshot into the save dir\n"
        "Gamepad: left stick or d-pad flies, A or a trigger fires, X ability, B enhancer,\n"
        "  Start pause; on panels the d-pad moves, A presses, B goes back.\n"
        "Settings: CONTROLS (bindings, fullscreen) and the difficulty (Easy, Normal, Hard).\n"
        "  Pads can be plugged in and out while the game runs.\n"
        "\nSaved state and log: " +
        saveDir + " (settings.db, log.txt)\n";
    if (!scenes.empty()) {
        out += "Scenes for --scene:";
        // The number is the scene's index in `scenes`: menu.json and play.json give " 0 menu, 1
        // play".
        for (size_t i = 0; i < scenes.size(); ++i)
            out += (i ? ", " : " ") + std::to_string(i) + " " + SceneName(scenes[i]);
        out += "\n";
    }
    out += "Exit status: 0 done, 1 runtime failure, 2 bad arguments, 3 bad data.\n";
    return out;
}

}  // namespace game
