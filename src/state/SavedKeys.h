#pragma once
#include <span>
#include <string_view>

#include "core/Math.h"

namespace hd {
class Component;
class SettingsStore;
}  // namespace hd

namespace game {

enum class KeyKind { Int, Float, String };

// How a key first appears in a save.
enum class KeyStart {
    Default,    // VarsManager writes `value` (or `text`) when the key is absent
    Generated,  // VarsManager's key generators write it on a first start
    Absent,     // absent until the player earns, buys or sets it
    Later,      // written when its writer first runs (a menu, a shortcut), not by VarsManager
};

// One saved key: its kind, how it first appears, its valid range (ints and floats) and who writes it.
struct SavedKey {
    const char* name;
    KeyKind kind;
    KeyStart start;
    double value;      // first-start default of an Int or Float key
    const char* text;  // first-start default of a String key
    double min, max;
    const char* writer;
    int gunCode;  // for a gun's ownership key: the gun code it unlocks, else -1
    bool owned;   // an ownership key (a gun or ship the developer shortcut unlocks)
};

// The declared saved keys of the game, and the readers that keep what they read in range.
class SavedKeys {
public:
    static std::span<const SavedKey> All();
    static const SavedKey* Find(std::string_view name);
    // The ownership key of a gun code; nullptr for code 0 (always owned) and for codes of no gun.
    static const char* GunKey(int code);

    // An Int key read through its declared range: an absent key gives its first-start default, a
    // stored value outside the range is clamped (logged once per key, until ResetReported).
    static int ReadInt(const hd::Component& reader, std::string_view name);
    static int ReadInt(const hd::SettingsStore& store, std::string_view name, const hd::Component* log);

    // The interface colour the player chose ("CSR", "CSG", "CSB", 0..255 each), as 0..1.
    static hd::Rgba InterfaceColour(const hd::SettingsStore& store);

    static void ResetReported();
};

}  // namespace game
