/*
 * Finds what a scene's data refers to: ResolveTemplate asks the template library, while
 * ResolveLocal matches a root by the path's first part and leaves the rest to FindChild.
 */
#include "engine/scene/SceneContext.h"

#include "engine/data/TemplateLibrary.h"
#include "engine/scene/World.h"

namespace hd {

GameObject* SceneContext::ResolveTemplate(const std::string& name) {
    return world_.Templates().Get(name);
}

GameObject* SceneContext::ResolveLocal(const std::string& path) {
    size_t p = path.find('/');
    std::string first = path.substr(0, p);
    for (auto& o : objs_) {
        if (o.get() == holder_ || o->transform.Parent() != holder_ || o->Name() != first) continue;
        GameObject* found = p == std::string::npos ? o.get() : o->FindChild(path.substr(p + 1));
        // A root of the right name without the rest of the path does not end the search: another
        // of that name may have it.
        if (found) return found;
    }
    for (auto& o : world_.Objects()) {
        if (o->transform.Parent() || o->Name() != first || o->IsMarked()) continue;
        GameObject* found = p == std::string::npos ? o.get() : o->FindChild(path.substr(p + 1));
        if (found) {
            usedSurvivors = true;
            return found;
        }
    }
    return nullptr;
}

}  // namespace hd
