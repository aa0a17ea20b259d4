#include "state/Loader.h"

namespace game {

void Loader::Describe(hd::ClassBuilder<Loader>& b) {
    b.Field("ships", &Loader::ships)
        .Field("guns", &Loader::guns)
        .Field("devices", &Loader::devices)
        .Field("meetingGun", &Loader::meetingGun)
        .Field("meetingShip", &Loader::meetingShip)
        .Field("meetingDevice", &Loader::meetingDevice);
}

void Loader::OnCreate() {}
void Loader::OnStart() {}

}  // namespace game
