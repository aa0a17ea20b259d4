#include "state/TestLoader.h"

namespace game {

void TestLoader::Describe(hd::ClassBuilder<TestLoader>& b) {
    b.Field("testGun", &TestLoader::testGun)
        .Field("testShip", &TestLoader::testShip)
        .Field("testDevice", &TestLoader::testDevice)
        .Field("ships", &TestLoader::ships)
        .Field("guns", &TestLoader::guns)
        .Field("devices", &TestLoader::devices);
}

void TestLoader::OnCreate() {}
void TestLoader::OnStart() {}

}  // namespace game
