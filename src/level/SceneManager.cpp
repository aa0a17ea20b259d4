#include "level/SceneManager.h"

#include "engine/render/ParticleEmitter.h"

namespace game {

void SceneManager::Describe(hd::ClassBuilder<SceneManager>& b) {
    b.Field("seeds", &SceneManager::seeds)
        .Field("codeLevel", &SceneManager::codeLevel)
        .Field("hpMultiplier", &SceneManager::hpMultiplier)
        .Field("typeLevel", &SceneManager::typeLevel)
        .Field("maxSceneCountEnemies", &SceneManager::maxSceneCountEnemies)
        .Field("otherMultiplier", &SceneManager::otherMultiplier)
        .Field("rewardMultiplier", &SceneManager::rewardMultiplier)
        .Field("dust", &SceneManager::dust)
        .Field("fog", &SceneManager::fog)
        .Field("eventPS", &SceneManager::eventPS)
        .Field("others", &SceneManager::others)
        .Field("addOthers", &SceneManager::addOthers)
        .Field("bosses", &SceneManager::bosses)
        .Field("pointers", &SceneManager::pointers)
        .Field("sceneCountEnemies", &SceneManager::sceneCountEnemies)
        .Field("reloadSpawn", &SceneManager::reloadSpawn)
        .Field("reloadSpawnOther", &SceneManager::reloadSpawnOther)
        .Field("rares", &SceneManager::rares)
        .Field("unicue", &SceneManager::unicue)
        .Field("noDamage", &SceneManager::noDamage)
        .Field("miniCodes", &SceneManager::miniCodes)
        .Field("underMiniCodes", &SceneManager::underMiniCodes)
        .Field("audioObjs", &SceneManager::audioObjs)
        .Field("bossThemeID", &SceneManager::bossThemeID)
        .Field("voider", &SceneManager::voider)
        .Field("bossBar", &SceneManager::bossBar)
        .Method("InvokeFinal", &SceneManager::InvokeFinal);
}

void SceneManager::OnCreate() {}
void SceneManager::OnStart() {}
void SceneManager::OnPhysics() {}
void SceneManager::InvokeFinal() {}
void SceneManager::AddEnemy(int code) {}
void SceneManager::AddSpecials(int rareDraw) {}

}  // namespace game
