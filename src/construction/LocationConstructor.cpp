/*
 * Turns a fifteen-field text record into scene objects. The record is read from the settings store
 * and checked against the catalogue sizes; a rejected one is replaced by a freshly generated key
 * or, failing that, by a constant. A stored "Meeting" value of zero skips the key and builds a
 * fixed scene instead. In both paths the backdrop is spawned before the mask and the planet before
 * the gradient is turned, because the second of each pair copies the rotation of the first.
 */
#include "construction/LocationConstructor.h"

#include <algorithm>

#include "core/Records.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "state/VarsManager.h"

namespace game {

void LocationConstructor::Describe(hd::ClassBuilder<LocationConstructor>& b) {
    b.Field("backgrounds", &LocationConstructor::backgrounds)
        .Field("backgroundsMasks", &LocationConstructor::backgroundsMasks)
        .Field("planets", &LocationConstructor::planets)
        .Field("stationCores", &LocationConstructor::stationCores)
        .Field("stationRights", &LocationConstructor::stationRights)
        .Field("stationLefts", &LocationConstructor::stationLefts)
        .Field("stationDowns", &LocationConstructor::stationDowns)
        .Field("stationUps", &LocationConstructor::stationUps)
        .Field("others", &LocationConstructor::others)
        .Field("seeds", &LocationConstructor::seeds)
        .Field("colorMultiplierObj", &LocationConstructor::colorMultiplierObj)
        .Field("gradient", &LocationConstructor::gradient)
        .Field("fomStation", &LocationConstructor::fomStation)
        .Field("colorMulti", &LocationConstructor::colorMulti);
}

namespace {

// A null object, or one with no sprite renderer, is left alone. The tint replaces the whole
// colour, alpha included.
void Tint(hd::GameObject* obj, hd::Rgba c) {
    if (!obj) return;
    if (auto* s = obj->GetComponent<hd::SpriteRenderer>()) s->color = c;
}

void TurnTo(hd::GameObject* obj, float degrees) {
    if (obj) obj->transform.SetRotation(degrees);
}

// The signed result matters to ParseKey: an empty list gives an upper bound of 0 - 1 = -1, which
// rejects every index, where an unsigned size would wrap to a huge bound.
int Size(const std::vector<hd::Ref<hd::GameObject>>& list) {
    return static_cast<int>(list.size());
}

}  // namespace

std::optional<LocationConstructor::Key> LocationConstructor::ParseKey(const std::string& text) const {
    std::vector<std::string> f = hd::SplitRecord(text);
    // The separator doubles as the minus sign, so "-5" splits into an empty field and "5". That
    // either changes the field count or leaves an empty field that does not parse below.
    if (f.size() != 15) return std::nullopt;
    // One key field indexes both lists, so the shorter one sets the bound: 6 backgrounds and 4
    // masks allow 0 to 3.
    const int backdrops = std::min(Size(backgrounds), Size(backgroundsMasks));
    // What the generator can write: indices within the catalogues, colours 3..32, angles and
    // planet codes within their draws.
    const std::array<int, 15> top = {backdrops - 1,
                                     3,
                                     32,
                                     32,
                                     32,
                                     Size(stationCores) - 1,
                                     Size(stationRights) - 1,
                                     Size(stationLefts) - 1,
                                     Size(stationDowns) - 1,
                                     Size(stationUps) - 1,
                                     359,
                                     Size(planets) - 1,
                                     359,
                                     29,
                                     69};
    Key k{};
    for (size_t i = 0; i < 15; ++i) {
        std::optional<int> v = hd::TextToInt(f[i]);
        // Fields 2 to 4 are the colour parts. With each at least 3, their sum in BuildCommon is at
        // least 9 for a parsed key.
        const int bottom = i >= 2 && i <= 4 ? 3 : 0;
        if (!v || *v < bottom || *v > top[i]) return std::nullopt;
        k[i] = *v;
    }
    return k;
}

// Tries the stored text, then a generated key, then a constant, so a key comes back in every case.
// Generated text passes through the same parser before it is saved, so a key these catalogues
// cannot satisfy does not overwrite the stored one.
LocationConstructor::Key LocationConstructor::ReadKey() {
    const std::string text = Store().GetString("KeyLocation");
    Log(text);
    if (std::optional<Key> k = ParseKey(text)) return *k;
    if (VarsManager* vm = VarsManager::instance.Get()) {
        const std::string fresh = vm->CreateLocationKey();
        if (std::optional<Key> k = ParseKey(fresh)) {
            Store().SetString("KeyLocation", fresh);
            Store().Save();
            Log("KeyLocation \"" + text + "\" is not a location key: regenerated as \"" + fresh + "\"");
            return *k;
        }
    }
    // Only when the generator's sizes disagree with the catalogues (or there is no generator):
    // index 0 of every list, a mid colour, the planet in the middle.
    Log("KeyLocation \"" + text + "\" is not a location key: built from the first of each catalogue");
    // The values 15 and 35 cancel the planet offsets in BuildCommon, giving position (0, 0), and
    // the colour sum of 36 selects the multiplier 16. This key is not stored, so the next read
    // starts from the saved text again.
    return Key{0, 0, 12, 12, 12, 0, 0, 0, 0, 0, 0, 0, 0, 15, 35};
}

void LocationConstructor::OnCreate() {
    if (Store().GetInt("Meeting") != 0)
        BuildCommon(ReadKey());
    else
        BuildFirstEncounter();
}

void LocationConstructor::BuildCommon(const Key& k) {
    // Indices are checked here too, because BuildCommon is public and the constant key from
    // ReadKey uses index 0 even when a list is empty. An index outside the list gives null.
    auto at = [](const std::vector<hd::Ref<hd::GameObject>>& list, int i) -> hd::Ref<hd::GameObject> {
        return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)] : nullptr;
    };

    hd::GameObject* backdrop = Spawn(at(backgrounds, k[0]), {0, 0, 0});
    // Field 1 counts quarter turns: 3 gives 270 degrees.
    TurnTo(backdrop, static_cast<float>(k[1] * 90));
    hd::GameObject* mask = Spawn(at(backgroundsMasks, k[0]), {0, 0, 0});
    if (backdrop) TurnTo(mask, backdrop->transform.Rotation());

    const int r = k[2], g = k[3], b = k[4];
    const int s = r + g + b;
    // Darker keys get a larger multiplier, which evens out the brightness. For 12, 12, 12 the sum
    // is 36, so m is 16 and each backdrop channel becomes 16 * 12 / 15 / 255, about 0.05.
    const float m = s <= 20 ? 24.0f : s <= 40 ? 16.0f : s <= 55 ? 11.0f : 8.0f;
    colorMulti = m;
    const float fr = static_cast<float>(r), fg = static_cast<float>(g), fb = static_cast<float>(b);
    Tint(backdrop, {m * fr / 15 / 255, m * fg / 15 / 255, m * fb / 15 / 255, 1});

    // The station's offset is drawn at build time and is not part of the key, so one key gives the
    // same parts but not the same station position.
    const float x = RandomFloat(-1, 1);
    const float y = RandomFloat(-1, 1);
    hd::GameObject* core = Spawn(at(stationCores, k[5]), {x, y, 0});
    if (core) {
        const std::vector<hd::Ref<hd::GameObject>>* parts[4] = {&stationRights, &stationLefts, &stationDowns,
                                                                &stationUps};
        // Child i of the core marks where the part from list i goes, in the order right, left,
        // down, up, which matches key fields 6 to 9. The size check keeps Child(i) within the
        // children.
        for (int i = 0; i < 4; ++i) {
            if (i >= static_cast<int>(core->transform.Children().size())) break;
            const hd::Vec3 p = core->transform.Child(i)->transform.Position();
            Spawn(at(*parts[i], k[static_cast<size_t>(6 + i)]), p, 0, core);
        }
        // The core turns only after the loop, so the mount positions read there are those from
        // before this turn.
        TurnTo(core, static_cast<float>(k[10]));
    }

    // Fields 13 and 14 are tenths of a unit around 15 and 35: 0 to 29 gives x from -1.5 to 1.4,
    // and 0 to 69 gives y from -3.5 to 3.4.
    hd::GameObject* planet = Spawn(
        at(planets, k[11]), {static_cast<float>(k[13] - 15) / 10, static_cast<float>(k[14] - 35) / 10, 0});
    TurnTo(planet, static_cast<float>(k[12]));

    // The division by 15 used for the backdrop is absent here, so these channels are fifteen times
    // brighter: 16 * 12 / 255 is about 0.75.
    const float a = m * fr / 255, bb = m * fg / 255, c = m * fb / 255;
    // The remainder picks the channel order. Red 13 gives 1, so the planet takes (c, a, bb) and
    // the mask (bb, c, a); at 0 both share one tint. A C++ remainder keeps the sign of r, so red
    // -4 gives -1 and only the backdrop is tinted.
    const int q = r % 3;
    if (q < 0) {
        Log("FatalError");
    } else {
        const hd::Rgba abc{a, bb, c, 1}, cab{c, a, bb, 1}, bca{bb, c, a, 1};
        const hd::Rgba planetTint = q == 0 ? abc : q == 1 ? cab : bca;
        const hd::Rgba maskTint = q == 0 ? abc : q == 1 ? bca : cab;
        Tint(planet, planetTint);
        Tint(mask, maskTint);
        // The two overlays repeat the planet and mask hues at low alpha, so what lies behind them
        // stays visible.
        Tint(colorMultiplierObj.Get(), {planetTint.r, planetTint.g, planetTint.b, 0.13f});
        Tint(gradient.Get(), {maskTint.r, maskTint.g, maskTint.b, 0.13f});
    }
    if (planet) TurnTo(gradient.Get(), planet->transform.Rotation());
}

// Constants stand in for every key field here; the stored key is logged but does not affect the
// result.
void LocationConstructor::BuildFirstEncounter() {
    Log(Store().GetString("KeyLocation"));
    hd::GameObject* backdrop = Spawn(backgrounds.empty() ? nullptr : backgrounds[0], {0, 0, 0});
    hd::GameObject* mask = Spawn(backgroundsMasks.empty() ? nullptr : backgroundsMasks[0], {0, 0, 0});
    if (backdrop) TurnTo(mask, backdrop->transform.Rotation());
    Tint(backdrop, {0, 12.0f / 255, 26.0f / 255, 1});

    if (hd::GameObject* station = Spawn(fomStation, {1, 0, 0})) TurnTo(station, -15);

    // Index 5 needs at least six planets. With a shorter list null is passed on, and the helpers
    // and the check below cope with a null planet.
    hd::GameObject* planet = Spawn(planets.size() > 5 ? planets[5] : nullptr, {0, 0, 0});
    TurnTo(planet, -40);
    Tint(planet, {85.0f / 255, 129.0f / 255, 1, 1});
    Tint(mask, {100.0f / 255, 132.0f / 255, 1, 1});
    Tint(colorMultiplierObj.Get(), {88.0f / 255, 110.0f / 255, 1, 0.13f});
    Tint(gradient.Get(), {81.0f / 255, 136.0f / 255, 1, 0.06f});
    if (planet) TurnTo(gradient.Get(), planet->transform.Rotation());
}

}  // namespace game
