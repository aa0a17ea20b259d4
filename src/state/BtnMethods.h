#pragma once
#include <string>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Commands bound to buttons: scene loads, gun choice, settings toggles, developer shortcuts.
class BtnMethods : public hd::Component {
public:
    hd::Ref<hd::GameObject> _loading;
    // Set by both load commands and read by Load; calling Load without either opens scene 0.
    int loadingLvl = 0;
    // This flag and the next two are set by DeleteInfo and stay set for the life of the component.
    bool drone = false;
    bool tg = false;
    bool sg = false;

    void OnStart() override;

    void ShowAdd();
    void LoadLevel(int index);
    void LoadLevelInvoke(int index);
    void Load();
    void Exit();
    void GoTesting(const std::string& code);
    void SelectGun(int type);
    void ToggleLanguage();
    void ToggleToolMode();
    void ToggleSoundSlowing();
    void DestroyObject(hd::GameObject* obj);
    void SetCSRed(float r);
    void SetCSGreen(float g);
    void SetCSBlue(float b);
    void UnlockAll();
    void Go71();
    void OpenVK();
    void DeleteInfo();

    static void Describe(hd::ClassBuilder<BtnMethods>& b);

private:
    // True (and logged) when a scene load is already on its way, so this one is dropped.
    bool LoadPending(int index);
    bool loadPending_ = false;  // a delayed Load is waiting
};

}  // namespace game
