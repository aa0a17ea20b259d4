/*
 * Builds game objects from their JSON descriptions in two passes. BuildStructure creates an
 * object, its components and its children recursively, and queues each component's JSON in
 * pending_ without reading its fields. ApplyFields must follow once the tree is complete; it fills
 * the queued components and runs their checks. The queue holds pointers into the JSON, so
 * descriptions passed by const reference must stay alive until then, while moved-in ones and
 * included lists are kept by the builder. Both passes keep the context's file and path in step for
 * error messages.
 */
#include "engine/data/ObjectBuilder.h"

#include <cmath>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"

namespace hd {

using json = nlohmann::json;

namespace {
// Ties a key written directly on an object to the component class it adds.
struct Shorthand {
    const char* key;
    const char* cls;
};
// Order here is the order the components are added in.
constexpr Shorthand kShorthands[] = {
    {"sprite", "SpriteRenderer"},
    {"collider", "Collider"},
    {"particles", "ParticleEmitter"},
    {"line", "LineRenderer"},
    {"trail", "TrailRenderer"},
    {"camera", "Camera"},
    {"canvas", "Canvas"},
    {"rect", "RectTransform"},
    {"image", "Image"},
    {"text", "Text"},
    {"button", "Button"},
    {"slider", "Slider"},
    {"animator", "Animator"},
    {"animation", "Animation"},
    {"audio", "AudioSource"},
};

// Keys an object may carry besides the shorthands. "extends" is let through here, but
// BuildStructure does nothing with it.
bool IsObjectKey(const std::string& k) {
    return k == "name" || k == "tag" || k == "layer" || k == "active" || k == "position" || k == "rotation" ||
           k == "scale" || k == "components" || k == "children" || k == "extends";
}

// Two numbers take z from `defZ`: [2, 3] is (2, 3, 0) as a position but (2, 3, 1) as a scale.
// Values are tested after narrowing to float, so 1e39, finite as a double, is refused as infinite.
Vec3 ReadVec(const json& j, LoadContext& ctx, float defZ) {
    if (!j.is_array() || j.size() < 2 || j.size() > 3) ctx.Fail("expected [x, y] or [x, y, z]");
    for (auto& e : j)
        if (!e.is_number() || !std::isfinite(e.get<float>())) ctx.Fail("expected numbers within float range");
    return {j[0].get<float>(), j[1].get<float>(), j.size() > 2 ? j[2].get<float>() : defZ};
}
}  // namespace

// Null means the key is no shorthand, which BuildStructure relies on to spot unknown keys.
const char* ShorthandClass(const std::string& key) {
    for (auto& s : kShorthands)
        if (key == s.key) return s.cls;
    return nullptr;
}

GameObject* ObjectBuilder::BuildStructure(json&& j, GameObject* parent,
                                          std::vector<std::unique_ptr<GameObject>>& out,
                                          const std::string& defaultName) {
    // Each description gets its own allocation, so the pointers queued in pending_ stay good when
    // more are added.
    ownedDescs_.push_back(std::make_unique<const json>(std::move(j)));
    return BuildStructure(*ownedDescs_.back(), parent, out, defaultName);
}

GameObject* ObjectBuilder::BuildStructure(const json& j, GameObject* parent,
                                          std::vector<std::unique_ptr<GameObject>>& out,
                                          const std::string& defaultName) {
    if (!j.is_object()) ctx_.Fail("expected an object description");
    auto owned = world_.NewObject(templates_);
    GameObject* go = owned.get();
    // The object is handed to `out` before its children are built, so parents come before their
    // children there. The raw pointer stays valid as the list grows, because only the owning
    // pointers move.
    out.push_back(std::move(owned));
    if (parent) {
        go->transform.parent_ = parent;
        parent->transform.children_.push_back(go);
    }
    // Set first so that an object without "name" still has one.
    go->name_ = &world_.InternName(defaultName);

    // Checked before anything is read, so a misspelt key is an error and not silently ignored.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (!IsObjectKey(k) && !ShorthandClass(k)) {
            LoadContext::Scope s(ctx_, k);
            ctx_.Fail("unknown key \"" + k + "\"");
        }
    }
    const Project& project = world_.GetProject();
    if (j.contains("name")) {
        LoadContext::Scope s(ctx_, "name");
        if (!j["name"].is_string()) ctx_.Fail("expected a string");
        go->name_ = &world_.InternName(j["name"].get<std::string>());
    }
    if (j.contains("tag")) {
        LoadContext::Scope s(ctx_, "tag");
        if (!j["tag"].is_string()) ctx_.Fail("expected a string");
        std::string tag = j["tag"].get<std::string>();
        if (!project.HasTag(tag)) ctx_.Fail("unknown tag \"" + tag + "\" (tags are listed in project.json)");
        go->tag_ = &world_.InternName(tag);
    }
    if (j.contains("layer")) {
        LoadContext::Scope s(ctx_, "layer");
        if (!j["layer"].is_string()) ctx_.Fail("expected a layer name");
        int layer = project.LayerIndex(j["layer"].get<std::string>());
        if (layer < 0) ctx_.Fail("unknown layer \"" + j["layer"].get<std::string>() + "\"");
        go->layer_ = layer;
    }
    if (j.contains("active")) {
        LoadContext::Scope s(ctx_, "active");
        if (!j["active"].is_boolean()) ctx_.Fail("expected true or false");
        go->activeSelf_ = j["active"].get<bool>();
    }
    if (j.contains("position")) {
        LoadContext::Scope s(ctx_, "position");
        go->transform.localPosition = ReadVec(j["position"], ctx_, 0);
    }
    if (j.contains("rotation")) {
        LoadContext::Scope s(ctx_, "rotation");
        if (!j["rotation"].is_number() || !std::isfinite(j["rotation"].get<float>()))
            ctx_.Fail("expected degrees");
        go->transform.localRotation = j["rotation"].get<float>();
    }
    if (j.contains("scale")) {
        LoadContext::Scope s(ctx_, "scale");
        go->transform.localScale = ReadVec(j["scale"], ctx_, 1);
    }

    // Creates the component now and leaves its fields for ApplyFields. File and path are copied
    // into the queue entry because the context will have moved on by then. `data` is kept by
    // address and must not be a temporary.
    auto addComponent = [&](const std::string& cls, const json& data, const std::string& path) {
        const ClassInfo* info = ClassRegistry::Get().Find(cls);
        if (!info) ctx_.Fail("unknown class \"" + cls + "\"");
        Component* c = world_.NewComponent(*go, *info);
        pending_.push_back(PendingFields{c, &data, ctx_.file, path});
    };
    // Walking the table, not the JSON, makes the order of components independent of how the keys
    // are written. Entries of "components" come after all of these.
    for (auto& s : kShorthands) {
        if (!j.contains(s.key)) continue;
        LoadContext::Scope sc(ctx_, s.key);
        if (!j[s.key].is_object()) ctx_.Fail("expected an object");
        addComponent(s.cls, j[s.key], ctx_.path);
    }
    if (j.contains("components")) {
        LoadContext::Scope sc(ctx_, "components");
        const json& arr = j["components"];
        if (!arr.is_array()) ctx_.Fail("expected a list of components");
        for (size_t i = 0; i < arr.size(); ++i) {
            LoadContext::Scope si(ctx_, i);
            const json& cj = arr[i];
            if (!cj.is_object() || !cj.contains("class") || !cj["class"].is_string())
                ctx_.Fail("a component needs \"class\"");
            LoadContext::Scope sk(ctx_, "class");
            // Drops the six characters of "/class": "/components/0/class" becomes "/components/0",
            // the base for field paths. The context itself still ends in "/class", so an unknown
            // class is reported there.
            addComponent(cj["class"].get<std::string>(), cj, ctx_.path.substr(0, ctx_.path.size() - 6));
        }
    }
    if (j.contains("children")) {
        LoadContext::Scope sc(ctx_, "children");
        const json& arr = j["children"];
        if (!arr.is_array()) ctx_.Fail("expected a list of objects");
        for (size_t i = 0; i < arr.size(); ++i) {
            LoadContext::Scope si(ctx_, i);
            // An include entry makes no object of its own: the objects of its list become children
            // of `go` at that position.
            if (arr[i].is_object() && arr[i].contains("include"))
                BuildIncluded(arr[i], go, out);
            else
                BuildStructure(arr[i], go, out, "GameObject");
        }
    }
    return go;
}

// Splices the objects of another file in under `parent`.
void ObjectBuilder::BuildIncluded(const json& desc, GameObject* parent,
                                  std::vector<std::unique_ptr<GameObject>>& out) {
    if (desc.size() != 1) ctx_.Fail("an include stands alone: {\"include\": \"file\"}");
    LoadContext::Scope s(ctx_, "include");
    if (!include_) ctx_.Fail("only a scene includes a list of objects");
    // One level is all that is allowed, so files cannot include each other in a circle.
    if (including_) ctx_.Fail("an included list includes nothing");
    if (!desc["include"].is_string()) ctx_.Fail("expected a file name");
    const std::string file = desc["include"].get<std::string>();
    auto list = include_(file);
    if (!list) ctx_.Fail("cannot read \"" + file + "\"");
    // Keeps the list alive, since pending_ will point into it until ApplyFields is done.
    includedLists_.push_back(list);
    // Errors inside name the included file and the path within it.
    const std::string savedFile = ctx_.file, savedPath = ctx_.path;
    ctx_.file = file;
    ctx_.path.clear();
    if (!list->is_array()) ctx_.Fail("expected a list of objects");
    including_ = true;
    for (size_t i = 0; i < list->size(); ++i) {
        LoadContext::Scope si(ctx_, i);
        BuildStructure((*list)[i], parent, out, "GameObject");
    }
    including_ = false;
    ctx_.file = savedFile;
    // Has to be back before the scope above ends: its destructor cuts the path to a stored length,
    // which would pad a shorter path with zero characters.
    ctx_.path = savedPath;
}

// Fills components in the order they were created. Fields the JSON does not mention are left as
// they are.
void ObjectBuilder::ApplyFields() {
    const std::string saved = ctx_.path, savedFile = ctx_.file;
    for (auto& p : pending_) {
        const ClassInfo& info = p.component->Class();
        for (auto it = p.data->begin(); it != p.data->end(); ++it) {
            // Names the type and was used up when the component was created.
            if (it.key() == "class") continue;
            if (ctx_.file != p.file) ctx_.file = p.file;
            // Rebuilt whole for each field, so nothing from the previous one lingers:
            // "/components/0" and key "size" give "/components/0/size".
            ctx_.path.assign(p.path).append(1, '/').append(it.key());
            const FieldDesc* f = info.FindField(it.key());
            if (!f) ctx_.Fail("unknown field \"" + it.key() + "\" of " + info.name);
            f->ops->fromJson(f->address(p.component), *it, ctx_, *f->ops);
        }
        // The check sees its own component with all its fields read, but components later in the
        // queue are not filled yet. Its errors start from the component's path, not from the last
        // field's.
        if (info.check) {
            ctx_.file = p.file;
            ctx_.path = p.path;
            info.check(*p.component, ctx_);
        }
    }
    pending_.clear();
    // Safe to free once pending_ is empty, as its entries pointed into these descriptions and
    // lists.
    ownedDescs_.clear();
    includedLists_.clear();
    ctx_.path = saved;
    ctx_.file = savedFile;
}

}  // namespace hd
