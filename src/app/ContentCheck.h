#pragma once
#include <string>

namespace hd {
class World;
}

namespace game {

// What the game's own content must have beyond what the world checks as it loads (engine tests
// build worlds from a few files): its texts, shape files that all read, and a shape for every
// sprite its templates and start scene name. Throws DataError naming the file and the path.
class ContentCheck {
public:
    static void Texts(const std::string& contentDir);
    static void Shapes(hd::World& world, const std::string& contentDir);
};

}  // namespace game
