#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/data/LoadContext.h"

namespace hd {

class GameObject;
class World;

// Resolves "#path" among a scene's own roots (those under `holder` when it is built dormant),
// then among the objects that survived the previous scene.
class SceneContext : public LoadContext {
public:
    SceneContext(World& w, std::vector<std::unique_ptr<GameObject>>& objs, const GameObject* holder)
        : world_(w), objs_(objs), holder_(holder) {}
    GameObject* ResolveTemplate(const std::string& name) override;
    GameObject* ResolveLocal(const std::string& path) override;
    bool usedSurvivors = false;  // a built copy would point at what is gone by the next load

private:
    World& world_;
    std::vector<std::unique_ptr<GameObject>>& objs_;
    const GameObject* holder_;
};

}  // namespace hd
