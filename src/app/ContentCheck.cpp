/*
 * Stops with hd::DataError at the first gap found between the content folder and the data that
 * refers to it. One check needs only the folder; the other loads the shapes, then walks the object
 * trees of the templates and the active scene, so the world must already hold both. Neither
 * changes the world.
 */
#include "app/ContentCheck.h"

#include <filesystem>
#include <functional>
#include <system_error>

#include "engine/data/DataError.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/sdl/ShapeLibrary.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"

namespace game {

namespace fs = std::filesystem;

void ContentCheck::Texts(const std::string& contentDir) {
    // With ec a missing folder reads as "not a directory" and ends in the DataError below, not in
    // a filesystem_error.
    std::error_code ec;
    const fs::path dir = fs::path(contentDir) / "text";
    bool any = false;
    if (fs::is_directory(dir, ec))
        for (const auto& e : fs::directory_iterator(dir, ec))
            any = any || (e.is_regular_file(ec) && e.path().extension() == ".json");
    if (!any) throw hd::DataError("text/", "", "missing: every label reads its words from text/*.json");
}

void ContentCheck::Shapes(hd::World& world, const std::string& contentDir) {
    hd::ShapeLibrary shapes;
    shapes.LoadDir((fs::path(contentDir) / "shapes").string(), false);
    if (!shapes.Errors().empty()) throw hd::DataError("shapes/", "", shapes.Errors().front());
    // An empty name passes: it refers to no shape.
    auto known = [&](std::string_view name) { return name.empty() || shapes.Find(std::string(name)); };
    // `file` and the object path name where the reference was written.
    std::function<void(const hd::GameObject&, const std::string&, const std::string&)> walk =
        [&](const hd::GameObject& o, const std::string& file, const std::string& path) {
            if (const auto* s = o.GetComponent<hd::SpriteRenderer>(); s && !known(s->shape))
                throw hd::DataError(
                    file, path + "/sprite/shape",
                    "no shape \"" + std::string(std::string_view(s->shape)) + "\" in shapes/");
            if (const auto* i = o.GetComponent<hd::Image>(); i && !known(i->sprite))
                throw hd::DataError(file, path + "/image/sprite",
                                    "no shape \"" + i->sprite + "\" in shapes/");
            // The path grows by one name per level: a bad sprite on a template root's child Gun is
            // reported at "/Gun/sprite/shape".
            for (const hd::GameObject* c : o.transform.Children()) walk(*c, file, path + "/" + c->Name());
        };
    hd::TemplateLibrary& templates = world.Templates();
    for (const std::string& name : templates.Names())
        if (const hd::GameObject* root = templates.Get(name)) walk(*root, "templates/" + name + ".json", "");
    // Needs an active scene: at() throws std::out_of_range for an index outside the list.
    const std::string scene = world.GetProject().scenes.at(static_cast<size_t>(world.ActiveSceneIndex()));
    // Start from roots only; walk reaches the children itself, with their full path.
    for (const auto& o : world.Objects())
        if (o->InScene() && !o->transform.Parent()) walk(*o, scene, "/" + o->Name());
}

}  // namespace game
