/*
 * Builds an object out of catalogue parts when it starts. A main body first turns the saved boss
 * key into part indices; other constructors skip this and keep the indices they have. Each clamp
 * point is then paired with the type at the same position, the type picks a catalogue list, and
 * the part found is spawned at the point under this object. Wings, cabine, tail and super weapon
 * use the stored indices, while the two mini kinds consume codes held by SceneManager. A failed
 * lookup is logged and leaves that point bare.
 */
#include "construction/Constructor.h"

#include <algorithm>

#include "construction/ConstructorManager.h"
#include "core/Records.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "level/SceneManager.h"
#include "state/SavedKeys.h"
#include "state/VarsManager.h"

namespace game {

void Constructor::Describe(hd::ClassBuilder<Constructor>& b) {
    b.Field("clampPoints", &Constructor::clampPoints)
        .Field("typesForPoints", &Constructor::typesForPoints)
        .Field("mainBody", &Constructor::mainBody)
        .Field("tintParts", &Constructor::tintParts);
}

// Limits are exclusive and in key order. With limits 4, 3, 3, 2, 4 the text "1-0-2-0-3" gives body
// 1, wings 0, cabine 2, tail 0 and superWeapon 3, while a tail of 2 rejects the whole key.
std::optional<Constructor::BossKey> Constructor::ParseBossKey(const std::string& text,
                                                              const int (&limits)[5]) {
    // Field by field in place: every boss part built in play reads the key.
    std::string_view rest = text;
    int v[5];
    for (size_t i = 0; i < 5; ++i) {
        const size_t dash = rest.find('-');
        // A dash must follow each of the first four fields and none may follow the fifth. "1-2-3"
        // fails at the third field, a sixth field fails at the fifth.
        if ((dash == std::string_view::npos) != (i == 4)) return std::nullopt;
        std::optional<int> n = hd::TextToInt(rest.substr(0, dash));
        if (!n || *n < 0 || *n >= limits[i]) return std::nullopt;
        v[i] = *n;
        if (dash != std::string_view::npos) rest.remove_prefix(dash + 1);
    }
    return BossKey{v[0], v[1], v[2], v[3], v[4]};
}

void Constructor::ReadBossKey() {
    // The generator's limits when it is there; otherwise the catalogue itself bounds the key.
    const VarsManager* vm = VarsManager::instance.Get();
    const ConstructorManager* cm = ConstructorManager::instance.Get();
    auto size = [](const auto& list) { return static_cast<int>(list.size()); };
    // The body limit falls back to 4 without asking the catalogue. A fallback of 1 admits only
    // index 0, and an empty catalogue list gives 0, which rejects every key.
    const int limits[5] = {vm ? vm->maxBossBody : 4,
                           vm   ? vm->maxBossWings
                           : cm ? size(cm->rightWings)
                                : 1,
                           vm   ? vm->maxBossCabines
                           : cm ? size(cm->cabines)
                                : 1,
                           vm   ? vm->maxBossTails
                           : cm ? size(cm->tails)
                                : 1,
                           vm   ? vm->maxBossSuperWeapons
                           : cm ? size(cm->superWeapons)
                                : 1};

    const std::string text = Store().GetString("KeyBoss");
    std::optional<BossKey> key = ParseBossKey(text, limits);
    if (!key) {
        if (VarsManager* gen = VarsManager::instance.Get()) {
            const std::string fresh = gen->CreateBossKey();
            Store().SetString("KeyBoss", fresh);
            Store().Save();
            Log("KeyBoss \"" + text + "\" is not a boss key: regenerated as \"" + fresh + "\"");
            // The fresh key goes through the same check; if it fails too, value_or below supplies
            // zeros for all fields.
            key = ParseBossKey(fresh, limits);
        } else {
            Log("KeyBoss \"" + text + "\" is not a boss key: the first parts are used (no VarsManager)");
        }
    }
    const BossKey k = key.value_or(BossKey{});
    idWings = k.wings;
    Log(std::to_string(idWings));
    idCabine = k.cabine;
    Log(std::to_string(idCabine));
    idTail = k.tail;
    Log(std::to_string(idTail));
    idSuperWeapon = k.superWeapon;
    Log(std::to_string(idSuperWeapon));
}

void Constructor::OnStart() {
    if (mainBody) ReadBossKey();
    // Must be read before the loop, because TakeDetail compares it when choosing the super weapon
    // list.
    lvl = SavedKeys::ReadInt(*this, "LevelIndex");
    if (clampPoints.size() != typesForPoints.size())
        Log("Constructor on " + Owner().Name() + ": " + std::to_string(clampPoints.size()) +
            " clamp points but " + std::to_string(typesForPoints.size()) +
            " point types; the extra ones are left empty");
    const size_t n = std::min(clampPoints.size(), typesForPoints.size());
    for (size_t i = 0; i < n; ++i) {
        // Taken before the point is checked, so for the mini kinds an unset point still uses up a
        // code.
        hd::GameObject* part = TakeDetail(typesForPoints[i]);
        const hd::GameObject* point = clampPoints[i].Get();
        if (!part || !point) continue;
        hd::GameObject* copy = Spawn(part, point->transform.Position(), 0, &Owner());
        if (copy && tintParts) Tint(*copy);
    }
}

// Leaves the part's colour alone unless both objects have a sprite renderer.
void Constructor::Tint(hd::GameObject& part) const {
    const hd::SpriteRenderer* mine = Owner().GetComponent<hd::SpriteRenderer>();
    hd::SpriteRenderer* theirs = part.GetComponent<hd::SpriteRenderer>();
    if (mine && theirs) theirs->color = mine->color;
}

hd::GameObject* Constructor::TakeDetail(int type) {
    ConstructorManager* cm = ConstructorManager::instance.Get();
    if (type < kRightWing || type > kUnderMini) {
        Log("Error constructor");
        return nullptr;
    }
    if (!cm) {
        Log("Constructor: no ConstructorManager, " + Owner().Name() + " stays bare");
        return nullptr;
    }
    SceneManager* sm = SceneManager::instance.Get();
    switch (type) {
        case kRightWing:
            return FromList(cm->rightWings, idWings, "rightWings");
        case kLeftWing:
            // Shares idWings with the right side, so both lists must hold matching wings at the
            // same index.
            return FromList(cm->leftWings, idWings, "leftWings");
        case kCabine:
            return FromList(cm->cabines, idCabine, "cabines");
        case kTail:
            return FromList(cm->tails, idTail, "tails");
        case kSuperWeapon:
            // Level 54 still uses the first list and 55 the second. The index is the same for
            // both, although the key was not checked against the size of A1superWeapons; FromList
            // does that.
            return lvl <= 54 ? FromList(cm->superWeapons, idSuperWeapon, "superWeapons")
                             : FromList(cm->A1superWeapons, idSuperWeapon, "A1superWeapons");
        case kMini:
            return TakeCoded(sm ? &sm->miniCodes : nullptr, cm->minies, "minies");
        // Only kUnderMini gets here, since the range check above has turned away all other values.
        default:
            return TakeCoded(sm ? &sm->underMiniCodes : nullptr, cm->underMinies, "underMinies");
    }
}

hd::GameObject* Constructor::FromList(const std::vector<hd::Ref<hd::GameObject>>& list, int index,
                                      const char* what) {
    // The negative test comes before the cast, which would turn -1 into a huge size. An empty
    // reference inside the list counts as a missing part as well.
    if (index < 0 || static_cast<size_t>(index) >= list.size() || !list[static_cast<size_t>(index)]) {
        Log(std::string("Constructor: no ") + what + "[" + std::to_string(index) + "] in the catalogue");
        return nullptr;
    }
    return list[static_cast<size_t>(index)].Get();
}

// Works on SceneManager's own list, so all constructors draw from one supply. With codes "2", "0"
// the first point gets list entry 0 and the next one entry 2.
hd::GameObject* Constructor::TakeCoded(std::vector<std::string>* codes,
                                       const std::vector<hd::Ref<hd::GameObject>>& list, const char* what) {
    // Codes are used up from the back; a list that has run dry leaves the point empty.
    if (!codes || codes->empty()) {
        Log(std::string("Constructor: no code left for ") + what + ", the point stays empty");
        return nullptr;
    }
    const std::string code = codes->back();
    codes->pop_back();
    const std::optional<int> index = hd::TextToInt(code);
    // Text that is no number becomes -1, which FromList logs and refuses; its code is spent all
    // the same.
    return FromList(list, index ? *index : -1, what);
}

}  // namespace game
