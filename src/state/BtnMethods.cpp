#include "state/BtnMethods.h"

namespace game {

void BtnMethods::Describe(hd::ClassBuilder<BtnMethods>& b) {
    b.Field("_loading", &BtnMethods::_loading)
        .Method("ShowAdd", &BtnMethods::ShowAdd)
        .Method("LoadLevel", &BtnMethods::LoadLevel)
        .Method("LoadLevelInvoke", &BtnMethods::LoadLevelInvoke)
        .Method("Load", &BtnMethods::Load)
        .Method("Exit", &BtnMethods::Exit)
        .Method("GoTesting", &BtnMethods::GoTesting)
        .Method("SelectGun", &BtnMethods::SelectGun)
        .Method("ToggleLanguage", &BtnMethods::ToggleLanguage)
        .Method("ToggleToolMode", &BtnMethods::ToggleToolMode)
        .Method("ToggleSoundSlowing", &BtnMethods::ToggleSoundSlowing)
        .Method("DestroyObject", &BtnMethods::DestroyObject)
        .Method("SetCSRed", &BtnMethods::SetCSRed)
        .Method("SetCSGreen", &BtnMethods::SetCSGreen)
        .Method("SetCSBlue", &BtnMethods::SetCSBlue)
        .Method("UnlockAll", &BtnMethods::UnlockAll)
        .Method("Go71", &BtnMethods::Go71)
        .Method("OpenVK", &BtnMethods::OpenVK)
        .Method("DeleteInfo", &BtnMethods::DeleteInfo);
}

void BtnMethods::OnStart() {}
void BtnMethods::ShowAdd() {}
void BtnMethods::LoadLevel(int index) {}
void BtnMethods::LoadLevelInvoke(int index) {}
void BtnMethods::Load() {}
void BtnMethods::Exit() {}
void BtnMethods::GoTesting(const std::string& code) {}
void BtnMethods::SelectGun(int type) {}
void BtnMethods::ToggleLanguage() {}
void BtnMethods::ToggleToolMode() {}
void BtnMethods::ToggleSoundSlowing() {}
void BtnMethods::DestroyObject(hd::GameObject* obj) {}
void BtnMethods::SetCSRed(float r) {}
void BtnMethods::SetCSGreen(float g) {}
void BtnMethods::SetCSBlue(float b) {}
void BtnMethods::UnlockAll() {}
void BtnMethods::Go71() {}
void BtnMethods::OpenVK() {}
void BtnMethods::DeleteInfo() {}

}  // namespace game
