#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/BlockPool.h"
#include "engine/scene/Component.h"

namespace game {

// Bolts a part from the boss-part catalogue onto each clamp point as the object starts. Parts
// may carry constructors of their own, so a boss grows in layers.
class Constructor : public hd::Component {
public:
    // Point kinds of typesForPoints.
    static constexpr int kRightWing = 1, kLeftWing = 2, kCabine = 3, kTail = 4, kSuperWeapon = 5, kMini = 6,
                         kUnderMini = 7;

    hd::PooledVector<hd::Ref<hd::GameObject>> clampPoints;  // pooled: enemies are built in play
    hd::PooledVector<int> typesForPoints;
    bool mainBody = false;
    int idWings = 0;
    int idCabine = 0;
    int idTail = 0;
    int idSuperWeapon = 0;
    int lvl = 0;
    // Editor: parts take this object's sprite colour, so one catalogue serves every body's palette
    // (a part's own constructor passes the colour on to the next layer).
    bool tintParts = false;

    void OnStart() override;

    static void Describe(hd::ClassBuilder<Constructor>& b);

    // The five fields of a boss key when it has exactly five, each inside its catalogue's range.
    struct BossKey {
        int body = 0, wings = 0, cabine = 0, tail = 0, superWeapon = 0;
    };
    static std::optional<BossKey> ParseBossKey(const std::string& text, const int (&limits)[5]);

private:
    void ReadBossKey();
    void Tint(hd::GameObject& part) const;
    hd::GameObject* TakeDetail(int type);
    hd::GameObject* FromList(const std::vector<hd::Ref<hd::GameObject>>& list, int index, const char* what);
    hd::GameObject* TakeCoded(std::vector<std::string>* codes,
                              const std::vector<hd::Ref<hd::GameObject>>& list, const char* what);
};

}  // namespace game
