/*
 * Enters the component classes of the engine and the game in one shared registry under their text
 * names, and sets the game's static state back to its start values. The two functions don't call
 * each other; the fuzz targets' ContentWorld calls both, registration first, before it builds its
 * World. The reset leaves the registry alone, so names don't have to be entered again after it. A
 * new component class needs an include and an Add line here, and also a line in ResetStatics if it
 * has static state that must not pass from one world to the next.
 */
#include "RegisterComponents.h"

#include "abilities/Aura.h"
#include "abilities/DroneScript.h"
#include "abilities/Motherboard.h"
#include "abilities/Narwal.h"
#include "abilities/Pack.h"
#include "abilities/Regetor.h"
#include "abilities/UseActivation.h"
#include "briefing/Analysis.h"
#include "briefing/Calculator.h"
#include "combat/AuraBullet.h"
#include "combat/AuraDamage.h"
#include "combat/BulletInfo.h"
#include "combat/DestroyOnTouch.h"
#include "combat/HPBarEnemy.h"
#include "combat/HPEnemy.h"
#include "combat/HPShip.h"
#include "construction/Constructor.h"
#include "construction/ConstructorManager.h"
#include "construction/LocationConstructor.h"
#include "construction/StationMoving.h"
#include "enemies/AIMoveDown.h"
#include "enemies/AIMoveStepsDown.h"
#include "enemies/AnimationMethods.h"
#include "enemies/AroundRotation.h"
#include "enemies/DifficultMoving.h"
#include "enemies/Hole.h"
#include "enemies/NoParent.h"
#include "enemies/Rotation.h"
#include "enemies/TowerFire.h"
#include "enemies/TowerLaser.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerBlocker.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "enhancers/DropOnce.h"
#include "enhancers/EnhButton.h"
#include "enhancers/Enhancers.h"
#include "enhancers/PlusOnDestroy.h"
#include "enhancers/pickup.h"
#include "l10n/LocalizedText.h"
#include "level/EnemyList.h"
#include "level/MeetingManager.h"
#include "level/RandomSpawn.h"
#include "level/SceneManager.h"
#include "level/SendMessageMeeting.h"
#include "level/SpawnInvoke.h"
#include "level/StartMeeting.h"
#include "menu/BindButton.h"
#include "menu/ControlsPanel.h"
#include "menu/GunSlot.h"
#include "menu/MenuNavigator.h"
#include "menu/MixerLevel.h"
#include "menu/ShowWithPanel.h"
#include "menu/SliderSavedFloat.h"
#include "menu/SoundsSwitch.h"
#include "presentation/AudioManager.h"
#include "presentation/ButtonSounds.h"
#include "presentation/CameraController.h"
#include "presentation/CameraObjects.h"
#include "presentation/CameraShake.h"
#include "presentation/EnterAnimateAttack.h"
#include "presentation/FindAndDestroy.h"
#include "presentation/HitFlash.h"
#include "presentation/OptimizePT.h"
#include "presentation/PS0Life.h"
#include "presentation/PSOpti.h"
#include "presentation/SoundSpawn.h"
#include "presentation/SpawnAudio.h"
#include "presentation/Stinger.h"
#include "replay/Playback.h"
#include "replay/ReplayControls.h"
#include "replay/ReplaysList.h"
#include "ship/Player.h"
#include "ship/PlayerController.h"
#include "ship/TargetController.h"
#include "shop/SelectShip.h"
#include "shop/ShopItem.h"
#include "shop/UpgradePP.h"
#include "shop/UpgradePP1.h"
#include "state/BtnMethods.h"
#include "state/GameProcesses.h"
#include "state/Loader.h"
#include "state/RewardController.h"
#include "state/SavedKeys.h"
#include "state/TestLoader.h"
#include "state/VarsManager.h"
#include "ui/PanelBtn.h"
#include "ui/PanelMethods.h"
#include "ui/PauseControl.h"
#include "ui/SaveNotice.h"
#include "ui/SetPanels.h"
#include "ui/ShowOnPause.h"
#include "weapons/AccelerateBullet.h"
#include "weapons/BlasterGun.h"
#include "weapons/BubbleBullet.h"
#include "weapons/BubbleGun.h"
#include "weapons/ClarityGun.h"
#include "weapons/FireGun.h"
#include "weapons/Infinity_3.h"
#include "weapons/MachineGun.h"
#include "weapons/PlasmaGun.h"
#include "weapons/RocketGun.h"
#include "weapons/ShotGun.h"
#include "weapons/SnapParent.h"
#include "weapons/TachionGun.h"
#include "weapons/Torpedo.h"
#include "weapons/TrailBlazer.h"
#include "weapons/TrailControl.h"
#include "weapons/WaveGun.h"
#include "weapons/bulletScript.h"
#include "weapons/explosive.h"
#include "widgets/AnimPanel.h"
#include "widgets/ColorScheme.h"
#include "widgets/DamageCoolText.h"
#include "widgets/FillFromPP.h"
#include "widgets/Localization.h"
#include "widgets/OnMaxDestroy.h"
#include "widgets/SliderScript.h"
#include "widgets/SliderValue.h"
#include "widgets/SwitchPP.h"
#include "widgets/SwitchPPObj.h"
#include "widgets/TextLabel.h"
#include "widgets/bar.h"

namespace game {

// A flat list without conditions, so each call offers the registry the same names. There is no
// guard here against a second call: repeats rely on Add accepting a class and name it already has.
// They do happen, as BM_PhysicsWorld calls this on every run the benchmark library makes.
void RegisterComponents() {
    // Bound by reference, so the entries land in the shared registry and outlive this call.
    auto& r = hd::ClassRegistry::Get();
    // Engine components
    r.Add<hd::Camera>("Camera");
    // The compiler checks the type but not whether the string fits it. A copied line with only one
    // half changed still builds and ties a class to another one's name.
    r.Add<hd::SpriteRenderer>("SpriteRenderer");
    r.Add<hd::ParticleEmitter>("ParticleEmitter");
    r.Add<hd::LineRenderer>("LineRenderer");
    r.Add<hd::TrailRenderer>("TrailRenderer");
    r.Add<hd::Canvas>("Canvas");
    r.Add<hd::RectTransform>("RectTransform");
    // The string drops the namespace. hd::Image and a game::Image would be two C++ types wanting
    // one name, so game classes have to keep clear of the engine names in this block.
    r.Add<hd::Image>("Image");
    r.Add<hd::Text>("Text");
    r.Add<hd::Slider>("Slider");
    r.Add<hd::Button>("Button");
    r.Add<hd::PointerBlocker>("PointerBlocker");
    r.Add<hd::Animator>("Animator");
    r.Add<hd::Animation>("Animation");
    r.Add<hd::AudioSource>("AudioSource");
    // TriggerBench attaches this one by type, with AddComponent<hd::Collider>(), and still calls
    // this function first.
    r.Add<hd::Collider>("Collider");

    // Game state
    r.Add<VarsManager>("VarsManager");
    // One of nine classes here with a static instance pointer. Each of the nine has its line in
    // ResetStatics as well, and a tenth would need one too.
    r.Add<GameProcesses>("GameProcesses");
    r.Add<RewardController>("RewardController");
    r.Add<BtnMethods>("BtnMethods");
    r.Add<LocalizedText>("LocalizedText");
    // Saved-state widgets, shop, briefing and the menu's own pieces
    r.Add<SliderScript>("SliderScript");
    r.Add<SliderValue>("SliderValue");
    r.Add<SwitchPP>("SwitchPP");
    r.Add<SwitchPPObj>("SwitchPPObj");
    r.Add<FillFromPP>("FillFromPP");
    r.Add<TextLabel>("TextLabel");
    r.Add<Localization>("Localization");
    r.Add<ColorScheme>("ColorScheme");
    r.Add<OnMaxDestroy>("OnMaxDestroy");
    r.Add<DamageCoolText>("DamageCoolText");
    r.Add<AnimPanel>("AnimPanel");
    // Names follow the class name to the letter, case included: bar, pickup, bulletScript and
    // explosive start in lower case.
    r.Add<bar>("bar");
    r.Add<UpgradePP>("UpgradePP");
    // A separate class from UpgradePP, with its own entry, though the names differ by one
    // character.
    r.Add<UpgradePP1>("UpgradePP1");
    r.Add<SelectShip>("SelectShip");
    r.Add<Analysis>("Analysis");
    r.Add<Calculator>("Calculator");
    r.Add<MenuNavigator>("MenuNavigator");
    r.Add<BindButton>("BindButton");
    r.Add<ControlsPanel>("ControlsPanel");
    r.Add<GunSlot>("GunSlot");
    r.Add<ShowWithPanel>("ShowWithPanel");
    r.Add<MixerLevel>("MixerLevel");
    r.Add<SliderSavedFloat>("SliderSavedFloat");
    r.Add<SoundsSwitch>("SoundsSwitch");
    r.Add<Loader>("Loader");
    r.Add<TestLoader>("TestLoader");

    // Level director
    r.Add<SceneManager>("SceneManager");
    r.Add<EnemyList>("EnemyList");
    r.Add<RandomSpawn>("RandomSpawn");
    r.Add<SpawnInvoke>("SpawnInvoke");
    r.Add<Constructor>("Constructor");
    r.Add<ConstructorManager>("ConstructorManager");
    r.Add<MeetingManager>("MeetingManager");
    r.Add<SendMessageMeeting>("SendMessageMeeting");
    r.Add<StartMeeting>("StartMeeting");

    // Location
    r.Add<LocationConstructor>("LocationConstructor");
    // Its static countStations is shared by all stations and is set back in ResetStatics.
    r.Add<StationMoving>("StationMoving");

    // Enemy behaviour
    r.Add<AIMoveStepsDown>("AIMoveStepsDown");
    r.Add<AIMoveDown>("AIMoveDown");
    r.Add<DifficultMoving>("DifficultMoving");
    r.Add<TowerFire>("TowerFire");
    r.Add<TowerLaser>("TowerLaser");
    r.Add<Hole>("Hole");
    r.Add<AnimationMethods>("AnimationMethods");
    r.Add<Rotation>("Rotation");
    r.Add<AroundRotation>("AroundRotation");
    r.Add<NoParent>("NoParent");

    // Combat
    r.Add<BulletInfo>("BulletInfo");
    r.Add<HPEnemy>("HPEnemy");
    r.Add<HPBarEnemy>("HPBarEnemy");
    r.Add<HPShip>("HPShip");
    r.Add<AuraDamage>("AuraDamage");
    r.Add<AuraBullet>("AuraBullet");
    r.Add<DestroyOnTouch>("DestroyOnTouch");

    // Player ship
    r.Add<TargetController>("TargetController");
    r.Add<Player>("Player");
    r.Add<PlayerController>("PlayerController");

    // Ship abilities, enhancers and the counters paid on destruction
    r.Add<UseActivation>("UseActivation");
    r.Add<Regetor>("Regetor");
    r.Add<Aura>("Aura");
    r.Add<Narwal>("Narwal");
    r.Add<Motherboard>("Motherboard");
    r.Add<Pack>("Pack");
    r.Add<DroneScript>("DroneScript");
    r.Add<pickup>("pickup");
    r.Add<Enhancers>("Enhancers");
    r.Add<EnhButton>("EnhButton");
    r.Add<PlusOnDestroy>("PlusOnDestroy");
    r.Add<DropOnce>("DropOnce");

    // Player weapons
    r.Add<MachineGun>("MachineGun");
    r.Add<bulletScript>("bulletScript");
    r.Add<AccelerateBullet>("AccelerateBullet");
    r.Add<BubbleBullet>("BubbleBullet");
    r.Add<explosive>("explosive");
    r.Add<TrailControl>("TrailControl");
    r.Add<SnapParent>("SnapParent");
    r.Add<BlasterGun>("BlasterGun");
    r.Add<ShotGun>("ShotGun");
    r.Add<PlasmaGun>("PlasmaGun");
    r.Add<RocketGun>("RocketGun");
    r.Add<WaveGun>("WaveGun");
    r.Add<BubbleGun>("BubbleGun");
    r.Add<FireGun>("FireGun");
    r.Add<TachionGun>("TachionGun");
    r.Add<ClarityGun>("ClarityGun");
    r.Add<Infinity_3>("Infinity_3");
    r.Add<Torpedo>("Torpedo");
    r.Add<TrailBlazer>("TrailBlazer");

    // Interface
    r.Add<PanelMethods>("PanelMethods");
    r.Add<PanelBtn>("PanelBtn");
    r.Add<SetPanels>("SetPanels");
    r.Add<ShowOnPause>("ShowOnPause");
    r.Add<PauseControl>("PauseControl");

    // Presentation
    r.Add<AudioManager>("AudioManager");
    r.Add<SpawnAudio>("SpawnAudio");
    // Not the same class as SpawnAudio above; the two are easy to swap when editing.
    r.Add<SoundSpawn>("SoundSpawn");
    r.Add<OptimizePT>("OptimizePT");
    r.Add<PS0Life>("PS0Life");
    r.Add<PSOpti>("PSOpti");
    r.Add<FindAndDestroy>("FindAndDestroy");
    r.Add<HitFlash>("HitFlash");
    r.Add<Stinger>("Stinger");
    r.Add<ButtonSounds>("ButtonSounds");
    r.Add<CameraShake>("CameraShake");
    r.Add<EnterAnimateAttack>("EnterAnimateAttack");
    r.Add<CameraController>("CameraController");
    r.Add<CameraObjects>("CameraObjects");
    // Saving and replays
    r.Add<SaveNotice>("SaveNotice");
    r.Add<ReplaysList>("ReplaysList");
    // No include is named after ReplayRow or ReplaysMenu; their declarations arrive through
    // another header in the list above.
    r.Add<ReplayRow>("ReplayRow");
    r.Add<ReplaysMenu>("ReplaysMenu");
    r.Add<ReplayControls>("ReplayControls");
}

}  // namespace game

namespace game {

// Plain assignments that don't depend on each other, so their order is free. Since it also clears
// the pointers of a world still in use, it belongs before a new world is built, not in the middle
// of one's life.
void ResetStatics() {
    // ShopItem has no Add line above. Like Playback and SavedKeys, it appears in this file only to
    // be reset.
    ShopItem::purchases = 0;
    ShopItem::refusals = 0;
    // The instance pointers are set to null, not deleted: nothing is freed here, and whoever owns
    // the objects still has to destroy them.
    VarsManager::instance = nullptr;
    // The start value is true, so clearing every flag to false would not restore program start.
    VarsManager::shell = true;
    GameProcesses::instance = nullptr;
    RewardController::instance = nullptr;
    // LevelKeysFuzz takes a non-null value here, after loading scene 1, as the sign that the level
    // came up.
    SceneManager::instance = nullptr;
    EnemyList::instance = nullptr;
    MeetingManager::instance = nullptr;
    AudioManager::instance = nullptr;
    MenuNavigator::developer = false;
    ConstructorManager::instance = nullptr;
    // Without this, a count of 2 left by one world would be where the next one starts.
    StationMoving::countStations = 0;
    PauseControl::instance = nullptr;
    // Empties the holder, so a request made in one world isn't still waiting when the next one
    // starts.
    Playback::request.reset();
    Playback::notice.clear();
    Playback::returned = false;
    // Assigning {} puts back the default value as a whole, so single fields don't have to be
    // listed here.
    ReplayControls::state = {};
    // Goes through a function of the class, where the other lines set or clear the static members
    // directly.
    SavedKeys::ResetReported();
    Playback::activeSession.clear();
    // The start value is -1, not 0, here and for watchedStart.
    Playback::menuPanel = -1;
    Playback::watchedSession.clear();
    // Set back together with watchedSession, so no start value stays behind from a session that
    // has been cleared.
    Playback::watchedStart = -1;
}

}  // namespace game
