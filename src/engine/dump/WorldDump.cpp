/*
 * Writes the live scene as JSON by walking each object's components through their reflected field
 * descriptions, so a component class needs no dump code of its own. DumpWorld creates a Dumper,
 * which first records the template prototypes by name, and then calls Object for each object it
 * keeps. Object passes fields to Value, which picks a writer by the field's type operations and
 * calls itself for list elements. RefText writes a reference as a path and does not follow it, so
 * objects that refer to each other cause no endless walk.
 */
#include "engine/dump/WorldDump.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/data/TemplateLibrary.h"
#include "engine/io/OutputFile.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace hd {

namespace {

using json = nlohmann::json;

// JSON has no NaN or infinity, so such a value becomes null.
json Num(float v) {
    return std::isfinite(v) ? json(v) : json(nullptr);
}
json Pair(float x, float y) {
    return json::array({Num(x), Num(y)});
}
json Color(const Rgba& c) {
    return json::array({Num(c.r), Num(c.g), Num(c.b), Num(c.a)});
}

// Holds the names of the prototype roots for one dump. They are keyed by address, so a Dumper must
// not outlive a change to the templates.
class Dumper {
public:
    explicit Dumper(World& w) {
        // Get builds a template that has no prototype yet, so making a Dumper can add to the
        // library's built objects.
        for (const std::string& name : w.Templates().Names())
            if (GameObject* t = w.Templates().Get(name)) templateNames_[t] = name;
    }

    json Object(const GameObject& o) const {
        json e;
        e["name"] = o.Name();
        e["path"] = o.Path();
        e["tag"] = o.Tag();
        e["active"] = o.ActiveSelf();
        e["activeInHierarchy"] = o.ActiveInHierarchy();
        const Vec3 p = o.transform.Position();
        e["position"] = Pair(p.x, p.y);
        // fmod keeps the sign of the angle: 725 gives 5, while -90 stays -90 and becomes 270 on
        // the next line.
        float rot = std::fmod(o.transform.Rotation(), 360.0f);
        if (rot < 0) rot += 360.0f;
        if (rot >= 360.0f) rot = 0;  // a tiny negative angle rounds up to 360
        e["rotationDeg"] = Num(rot);
        const Vec3 s = o.transform.LossyScale();
        e["scale"] = Pair(s.x, s.y);
        // The key is left out, not null, when the object has none of the drawing components.
        if (const Rgba* t = TintOf(o)) e["tint"] = Color(*t);
        json comps = json::array();
        for (const auto& c : o.Components()) {
            json fields = json::object();
            // The address function finds the field inside this component, and `ops` tells Value
            // what type lies there.
            for (const FieldDesc& f : c->Class().fields) fields[f.name] = Value(f.address(c.get()), *f.ops);
            comps.push_back({{"type", c->Class().name}, {"fields", std::move(fields)}});
        }
        e["components"] = std::move(comps);
        return e;
    }

private:
    // The colour of the first thing the object draws.
    static const Rgba* TintOf(const GameObject& o) {
        // Component order decides: a Text placed before a SpriteRenderer gives the Text's colour.
        for (const auto& c : o.Components()) {
            if (auto* s = dynamic_cast<const SpriteRenderer*>(c.get())) return &s->color;
            if (auto* i = dynamic_cast<const Image*>(c.get())) return &i->color;
            if (auto* t = dynamic_cast<const Text*>(c.get())) return &t->color;
            if (auto* l = dynamic_cast<const LineRenderer*>(c.get())) return &l->color;
            if (auto* t = dynamic_cast<const TrailRenderer*>(c.get())) return &t->color;
            if (auto* p = dynamic_cast<const ParticleEmitter*>(c.get())) return &p->startColor;
        }
        return nullptr;
    }

    // A reference to a component is written as its owner's path, so references to two components
    // of one object read the same. An empty reference gives null.
    json RefText(const RefBase& r) const {
        hd::Object* target = r.GetObjectPtr();
        const GameObject* go = dynamic_cast<const GameObject*>(target);
        if (!go)
            if (auto* c = dynamic_cast<const Component*>(target)) go = &c->Owner();
        if (!go) return nullptr;
        if (!go->IsTemplate()) return go->Path();
        // Only roots are in the name table, so a reference to a child climbs to the top of its
        // tree first.
        const GameObject* root = go;
        while (root->transform.Parent()) root = root->transform.Parent();
        auto it = templateNames_.find(root);
        const std::string name = it != templateNames_.end() ? it->second : root->Name();
        if (root == go) return "@" + name;
        // Drops the root's name and the separator after it. In template "enemies/DSScout", a child
        // whose path is "DSScout/Gun" loses 7 + 1 characters and reads "@enemies/DSScout#Gun".
        const std::string path = go->Path();
        return "@" + name + "#" + path.substr(root->Name().size() + 1);
    }

    // `v` is untyped, so `ops` must describe the value it points to, or the casts read the wrong
    // memory. Types are told apart by the address of their operations object, which relies on
    // there being one such object per type.
    json Value(const void* v, const TypeOps& ops) const {
        if (&ops == &kBoolOps) return *static_cast<const bool*>(v);
        if (&ops == &kIntOps) return *static_cast<const int*>(v);
        if (&ops == &kFloatOps) return Num(*static_cast<const float*>(v));
        if (&ops == &kStringOps) return *static_cast<const std::string*>(v);
        if (&ops == &TypeOpsFor<Name>::Get()) return static_cast<const Name*>(v)->str();
        if (&ops == &kVec2Ops) {
            const auto& p = *static_cast<const Vec2*>(v);
            return Pair(p.x, p.y);
        }
        if (&ops == &kVec3Ops) {
            const auto& p = *static_cast<const Vec3*>(v);
            return json::array({Num(p.x), Num(p.y), Num(p.z)});
        }
        if (&ops == &kRgbaOps) return Color(*static_cast<const Rgba*>(v));
        // One test serves references to every class, since they are read through their common base
        // RefBase.
        if (ops.isRef) return RefText(*static_cast<const RefBase*>(v));
        // A type that offers element operations, a size and element access is written as a list.
        // The recursion handles lists of lists too.
        if (ops.elem && ops.size && ops.cat) {
            json list = json::array();
            for (size_t i = 0, n = ops.size(v); i < n; ++i) list.push_back(Value(ops.cat(v, i), *ops.elem));
            return list;
        }
        if (&ops == &TypeOpsFor<Binding>::Get()) {
            const auto& b = *static_cast<const Binding*>(v);
            // "arg" is added only when the binding has an argument, so a missing key means none
            // was given.
            json out{{"target", RefText(b.target)}, {"call", b.call.str()}};
            switch (b.arg.kind) {
                case ArgValue::Kind::Number:
                    out["arg"] = b.arg.number;
                    break;
                case ArgValue::Kind::String:
                    out["arg"] = b.arg.text;
                    break;
                case ArgValue::Kind::Bool:
                    out["arg"] = b.arg.flag;
                    break;
                case ArgValue::Kind::Object:
                    out["arg"] = RefText(b.arg.object);
                    break;
                case ArgValue::Kind::None:
                    break;
            }
            return out;
        }
        if (&ops == &TypeOpsFor<ParticleBurst>::Get()) {
            const auto& b = *static_cast<const ParticleBurst*>(v);
            return {{"time", Num(b.time)}, {"count", b.count}};
        }
        // Structured values without a writer (animation clips and states) show their kind.
        return json{{"kind", ops.name}};
    }

    std::unordered_map<const GameObject*, std::string> templateNames_;
};

}  // namespace

json DumpWorld(World& world) {
    Dumper d(world);
    json objects = json::array();
    // Objects outside the scene and marked ones are skipped; the rest keep the world's order.
    for (const auto& o : world.Objects())
        if (o->InScene() && !o->IsMarked()) objects.push_back(d.Object(*o));
    return {{"scene", world.ActiveSceneIndex()},
            {"frame", world.Time().frameCount},
            {"timeScale", world.Time().scale},
            {"objects", std::move(objects)}};
}

bool WriteWorldDump(World& world, const std::string& file, std::string& error) {
    // The indent of 1 puts each value on its own line, and the JSON library sorts object keys by
    // name, so two dumps can be compared line by line.
    return OutputFile::Write(file, DumpWorld(world).dump(1) + "\n", error);
}

}  // namespace hd
