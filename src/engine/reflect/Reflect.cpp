/*
 * Reads JSON into typed values, copies component fields and calls methods by name. A TypeOps pairs
 * a type's JSON reader with its copy function, and both receive it back as an argument, which is
 * how a list reaches its element type. Readers report bad input through ctx.Fail and rely on it
 * not returning, since the code after it uses the value as checked. ClassInfo learns its copy plan
 * at the first CopyFields and its cast offsets as casts need them, then reuses both.
 */
#include "engine/reflect/Reflect.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/data/LoadContext.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"

namespace hd {

using json = nlohmann::json;

namespace {

std::string TypeName(const json& j) {
    return j.type_name();
}

// Copies by assignment, so it also serves std::string, whose bytes must not simply be duplicated.
template <class T>
void PlainCopy(void* dst, const void* src, const CopyContext&, const TypeOps&) {
    *static_cast<T*>(dst) = *static_cast<const T*>(src);
}

void BoolFrom(void* v, const json& j, LoadContext& ctx, const TypeOps&) {
    if (!j.is_boolean()) ctx.Fail("expected true or false, got " + TypeName(j));
    *static_cast<bool*>(v) = j.get<bool>();
}

// A float without a fraction is accepted: 3.0 is stored as 3, while 3.5 fails, and so does 3e9,
// which is past INT32_MAX.
void IntFrom(void* v, const json& j, LoadContext& ctx, const TypeOps&) {
    if (j.is_number_integer()) {
        long long x = j.get<long long>();
        if (x < INT32_MIN || x > INT32_MAX) ctx.Fail("integer out of range");
        *static_cast<int*>(v) = static_cast<int>(x);
        return;
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        // The range first: casting a double past long long's range is undefined.
        if (d >= INT32_MIN && d <= INT32_MAX && d == std::trunc(d)) {
            *static_cast<int*>(v) = static_cast<int>(d);
            return;
        }
    }
    ctx.Fail("expected an integer, got " + (j.is_number() ? j.dump() : TypeName(j)));
}

// A number that does not fit a float would turn into infinity and poison every sum it enters.
float FiniteFloat(const json& j, LoadContext& ctx) {
    float f = j.get<float>();
    if (!std::isfinite(f)) ctx.Fail("number out of range: " + j.dump());
    return f;
}

void FloatFrom(void* v, const json& j, LoadContext& ctx, const TypeOps&) {
    if (!j.is_number()) ctx.Fail("expected a number, got " + TypeName(j));
    *static_cast<float*>(v) = FiniteFloat(j, ctx);
}

void StringFrom(void* v, const json& j, LoadContext& ctx, const TypeOps&) {
    if (!j.is_string()) ctx.Fail("expected a string, got " + TypeName(j));
    *static_cast<std::string*>(v) = j.get<std::string>();
}

// Writes only as many floats as the JSON holds, so the rest of 'out' keeps the caller's defaults;
// 'out' needs room for maxN.
void FloatsFrom(const json& j, LoadContext& ctx, float* out, size_t minN, size_t maxN, const char* what) {
    if (!j.is_array() || j.size() < minN || j.size() > maxN) ctx.Fail(std::string("expected ") + what);
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) {
            LoadContext::Scope s(ctx, i);
            ctx.Fail("expected a number, got " + TypeName(j[i]));
        }
        LoadContext::Scope s(ctx, i);
        out[i] = FiniteFloat(j[i], ctx);
    }
}

void Vec2From(void* v, const json& j, LoadContext& ctx, const TypeOps&) {
    float f[2]{};
    FloatsFrom(j, ctx, f, 2, 2, "[x, y]");
    *static_cast<Vec2*>(v) = {f[0], f[1]};
}

// With [x, y] the third float is not written and z stays 0.
void Vec3From(void* v, const json& j, LoadContext& ctx, const TypeOps&) {
    float f[3]{};
    FloatsFrom(j, ctx, f, 2, 3, "[x, y] or [x, y, z]");
    *static_cast<Vec3*>(v) = {f[0], f[1], f[2]};
}

// With three numbers alpha keeps its preset 1, which is opaque.
void RgbaFrom(void* v, const json& j, LoadContext& ctx, const TypeOps&) {
    float f[4]{0, 0, 0, 1};
    FloatsFrom(j, ctx, f, 3, 4, "[r, g, b] or [r, g, b, a]");
    *static_cast<Rgba*>(v) = {f[0], f[1], f[2], f[3]};
}

// Null in the JSON is a valid reference to nothing. A name that finds no object fails instead, so
// callers can take a null result to mean that the content said null.
GameObject* ResolveRefText(const json& j, LoadContext& ctx) {
    if (j.is_null()) return nullptr;
    if (!j.is_string()) ctx.Fail("expected a reference (\"@template\" or \"#path\"), got " + TypeName(j));
    std::string s = j.get<std::string>();
    if (!s.empty() && s[0] == '@') {
        GameObject* go = ctx.ResolveTemplate(s.substr(1));
        if (!go) ctx.Fail("no template named \"" + s.substr(1) + "\"");
        return go;
    }
    if (!s.empty() && s[0] == '#') {
        GameObject* go = ctx.ResolveLocal(s.substr(1));
        if (!go) ctx.Fail("no object at \"" + s.substr(1) + "\"");
        return go;
    }
    ctx.Fail("expected a reference (\"@template\" or \"#path\"), got \"" + s + "\"");
}

void ObjectRefFrom(void* v, const json& j, LoadContext& ctx, const TypeOps&) {
    GameObject* go = ResolveRefText(j, ctx);
    static_cast<RefBase*>(v)->SetHandle(go ? go->GetHandle() : Handle{});
}

// Checks the class, the method and the argument's type at load time, so a mistyped binding fails
// with its content and not when it is first used. Whether the target has a component of that class
// is not checked here; CallBinding finds that out at each call.
void BindingFrom(void* v, const json& j, LoadContext& ctx, const TypeOps&) {
    auto& b = *static_cast<Binding*>(v);
    if (!j.is_object()) ctx.Fail("expected {\"target\", \"call\", \"arg\"}");
    // An unknown key is an error, as a misspelt "arg" would otherwise read as a binding without an
    // argument.
    for (auto& [k, val] : j.items())
        if (k != "target" && k != "call" && k != "arg") {
            LoadContext::Scope s(ctx, k);
            ctx.Fail("unknown key \"" + k + "\" in a binding");
        }
    {
        // The block closes this scope before the one for "call" opens, so that the two do not
        // nest.
        LoadContext::Scope s(ctx, "target");
        if (!j.contains("target")) ctx.Fail("a binding needs a target");
        GameObject* go = ResolveRefText(j["target"], ctx);
        b.target = go;
    }
    LoadContext::Scope s(ctx, "call");
    if (!j.contains("call") || !j["call"].is_string()) ctx.Fail("a binding needs \"call\": \"Class.Method\"");
    b.call = j["call"].get<std::string>();
    size_t dot = b.call.find('.');
    if (dot == std::string::npos) ctx.Fail("expected \"Class.Method\", got \"" + b.call + "\"");
    const ClassInfo* ci = ClassRegistry::Get().Find(b.call.substr(0, dot));
    if (!ci) ctx.Fail("unknown class \"" + b.call.substr(0, dot) + "\"");
    const MethodDesc* m = ci->FindMethod(b.call.substr(dot + 1));
    if (!m) ctx.Fail("class " + ci->name + " has no callable method \"" + b.call.substr(dot + 1) + "\"");
    // Drops what an earlier value left behind, as the return below may leave the argument unset.
    b.arg = ArgValue{};
    // Without "arg" the caller supplies the value (a slider passes its own).
    if (!j.contains("arg")) return;
    const json& a = j["arg"];
    switch (m->arg) {
        case ArgKind::None:
            ctx.Fail("method " + b.call + " takes no argument");
        case ArgKind::Int:
            // Stricter than IntFrom: 3.0 is refused here. The value is then kept as a double, with
            // the same kind as a Float argument.
            if (!a.is_number_integer()) ctx.Fail("method " + b.call + " takes an integer");
            b.arg.kind = ArgValue::Kind::Number;
            b.arg.number = a.get<double>();
            break;
        case ArgKind::Float:
            if (!a.is_number()) ctx.Fail("method " + b.call + " takes a number");
            b.arg.kind = ArgValue::Kind::Number;
            b.arg.number = a.get<double>();
            break;
        case ArgKind::Bool:
            if (!a.is_boolean()) ctx.Fail("method " + b.call + " takes true or false");
            b.arg.kind = ArgValue::Kind::Bool;
            b.arg.flag = a.get<bool>();
            break;
        case ArgKind::String:
            if (!a.is_string()) ctx.Fail("method " + b.call + " takes a string");
            b.arg.kind = ArgValue::Kind::String;
            b.arg.text = a.get<std::string>();
            break;
        case ArgKind::Object: {
            b.arg.kind = ArgValue::Kind::Object;
            // Null passes here too and gives an Object argument that refers to nothing.
            b.arg.object = ResolveRefText(a, ctx);
            break;
        }
    }
}

// The assignment copies everything, including the source's handles, so both references must be
// remapped after it. Done before it, the remapped handles would be overwritten.
void BindingCopy(void* dst, const void* src, const CopyContext& ctx, const TypeOps&) {
    auto& d = *static_cast<Binding*>(dst);
    const auto& s = *static_cast<const Binding*>(src);
    d = s;
    d.target.SetHandle(ctx.Remap(s.target.GetHandle()));
    d.arg.object.SetHandle(ctx.Remap(s.arg.object.GetHandle()));
}

TypeOps Make(const char* name, decltype(TypeOps::fromJson) f, decltype(TypeOps::copy) c, bool isRef = false,
             size_t plainSize = 0) {
    TypeOps o;
    o.name = name;
    o.fromJson = f;
    o.copy = c;
    o.isRef = isRef;
    o.plainSize = plainSize;
    return o;
}

// A nonzero plainSize lets LearnCopyPlan skip the copy function and move raw bytes, which is valid
// only for trivially copyable types; hence the assert.
template <class T>
TypeOps MakePlain(const char* name, decltype(TypeOps::fromJson) f) {
    static_assert(std::is_trivially_copyable_v<T>);
    return Make(name, f, &PlainCopy<T>, false, sizeof(T));
}

}  // namespace

const TypeOps kBoolOps = MakePlain<bool>("bool", &BoolFrom);
const TypeOps kIntOps = MakePlain<int>("int", &IntFrom);
const TypeOps kFloatOps = MakePlain<float>("float", &FloatFrom);
// plainSize stays 0, so strings go through their copy function and are not merged into byte
// blocks.
const TypeOps kStringOps = Make("string", &StringFrom, &PlainCopy<std::string>);
const TypeOps kVec2Ops = MakePlain<Vec2>("Vec2", &Vec2From);
const TypeOps kVec3Ops = MakePlain<Vec3>("Vec3", &Vec3From);
const TypeOps kRgbaOps = MakePlain<Rgba>("Rgba", &RgbaFrom);
const TypeOps kObjectRefOps = Make("object reference", &ObjectRefFrom, &RefCopy, true);

const TypeOps& TypeOpsFor<Binding>::Get() {
    static const TypeOps ops = Make("binding", &BindingFrom, &BindingCopy);
    return ops;
}

// The text names an object, but the handle stored is that of the component which self.pick finds
// on it. An object without such a component is an error, while null clears the reference.
void ComponentRefFromJson(void* v, const json& j, LoadContext& ctx, const TypeOps& self) {
    GameObject* go = ResolveRefText(j, ctx);
    auto* ref = static_cast<RefBase*>(v);
    if (!go) {
        ref->SetHandle({});
        return;
    }
    Component* c = self.pick(go);
    if (!c) ctx.Fail("object \"" + go->Name() + "\" has no component of the referenced class");
    ref->SetHandle(c->GetHandle());
}

void RefCopy(void* dst, const void* src, const CopyContext& ctx, const TypeOps&) {
    static_cast<RefBase*>(dst)->SetHandle(ctx.Remap(static_cast<const RefBase*>(src)->GetHandle()));
}

// The list takes the JSON's length before any element is read, so elements beyond it from an
// earlier value are gone.
void ListFromJson(void* v, const json& j, LoadContext& ctx, const TypeOps& self) {
    if (!j.is_array()) ctx.Fail("expected a list, got " + TypeName(j));
    self.resize(v, j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        LoadContext::Scope s(ctx, i);
        self.elem->fromJson(self.at(v, i), j[i], ctx, *self.elem);
    }
}

void ListCopy(void* dst, const void* src, const CopyContext& ctx, const TypeOps& self) {
    size_t n = self.size(src);
    // Both must be empty: an empty source still has to clear a destination that holds elements.
    if (n == 0 && self.size(dst) == 0) return;  // most lists of a template are empty
    self.resize(dst, n);
    for (size_t i = 0; i < n; ++i) self.elem->copy(self.at(dst, i), self.cat(src, i), ctx, *self.elem);
}

namespace {
// Whether a value of this type can hold a reference (which a copy must remap). Unknown types
// (structs of the game) count as able to.
bool MayHoldReference(const TypeOps& t) {
    if (t.plainSize > 0 || &t == &kStringOps) return false;
    // A list is judged by its elements: a list of floats cannot hold a reference, a list of object
    // references can.
    if (t.elem) return MayHoldReference(*t.elem);
    return true;
}
}  // namespace

namespace {
// Most blocks are a few fields: two overlapping fixed-size moves beat a call to memcpy.
inline void CopyBlock(char* to, const char* from, size_t n) {
    // 'word' sets the size of the move and serves as its buffer. Going through memcpy keeps this
    // valid for any alignment and field type.
    auto move = [&](size_t at, auto word) {
        std::memcpy(&word, from + at, sizeof(word));
        std::memcpy(to + at, &word, sizeof(word));
    };
    // For 12 bytes the moves cover 0 to 7 and 4 to 11. Bytes 4 to 7 are written twice with the
    // same values, so no length in this range needs a loop.
    if (n >= 8 && n <= 16) {
        move(0, uint64_t{});
        move(n - 8, uint64_t{});
    } else if (n >= 4 && n < 8) {
        move(0, uint32_t{});
        move(n - 4, uint32_t{});
    } else if (n < 4) {
        for (size_t i = 0; i < n; ++i) to[i] = from[i];
    } else {
        std::memcpy(to, from, n);
    }
}
}  // namespace

// Field addresses can only be asked of a live object, so offsets are measured on this instance,
// from its Component base. They hold for other objects of the same class, and 'instance' must be
// of that class.
void ClassInfo::LearnCopyPlan(Component* instance) const {
    auto* base = reinterpret_cast<char*>(instance);
    std::vector<CopyStep> plain, typed;
    bool remaps = false;
    for (const FieldDesc& f : fields) {
        const std::ptrdiff_t at = static_cast<char*>(f.address(instance)) - base;
        if (f.ops->plainSize > 0) {
            plain.push_back({at, f.ops->plainSize, nullptr});
        } else {
            typed.push_back({at, 0, f.ops});
            remaps = remaps || MayHoldReference(*f.ops);
        }
    }
    std::sort(plain.begin(), plain.end(),
              [](const CopyStep& a, const CopyStep& b) { return a.offset < b.offset; });
    std::vector<CopyStep> steps;
    // Sorting lets one pass merge neighbours. Floats at offsets 16 and 20 become one block of 8
    // bytes; a field at 28 lies past its end at 24 and starts a new block, so the bytes between,
    // which belong to no plain field, are not overwritten.
    for (const CopyStep& p : plain) {
        // Fields that touch or overlap (one member named twice) are copied as one block.
        if (!steps.empty() &&
            p.offset <= steps.back().offset + static_cast<std::ptrdiff_t>(steps.back().bytes)) {
            CopyStep& last = steps.back();
            // The maximum matters when a field lies inside the block: with 12 bytes from 16, a
            // 4-byte field at 20 must leave the end at 28, not pull it back to 24.
            const std::ptrdiff_t end = std::max(last.offset + static_cast<std::ptrdiff_t>(last.bytes),
                                                p.offset + static_cast<std::ptrdiff_t>(p.bytes));
            last.bytes = static_cast<size_t>(end - last.offset);
        } else {
            steps.push_back(p);
        }
    }
    // Typed steps are added after the merging, as each needs its own copy call; they keep the
    // order of 'fields'.
    steps.insert(steps.end(), typed.begin(), typed.end());
    copyPlan.steps = std::move(steps);
    copyPlan.remaps = remaps;
    copyPlan.ready = true;
}

// Both components must be of this class, since the same offsets are applied to each. Members not
// listed in 'fields' keep what dst had, unless a listed field covers them.
void ClassInfo::CopyFields(Component& dst, const Component& src, const CopyContext& ctx) const {
    if (!copyPlan.ready) LearnCopyPlan(&dst);
    auto* to = reinterpret_cast<char*>(&dst);
    const auto* from = reinterpret_cast<const char*>(&src);
    for (const CopyStep& s : copyPlan.steps) {
        if (s.ops)
            s.ops->copy(to + s.offset, from + s.offset, ctx, *s.ops);
        else
            CopyBlock(to + s.offset, from + s.offset, s.bytes);
    }
}

// Null when no field has this name; if several do, the first one wins.
const FieldDesc* ClassInfo::FindField(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

namespace {
// Slots handed out so far in the whole process. Every ClassInfo indexes its isA table by the same
// slot numbers.
uint32_t isASlots = 0;
}

// Each call uses up a new number, so a type must ask once and keep it, or its cached offsets would
// not be found again.
uint32_t NewIsASlot() {
    return isASlots++;
}

// Records the result of one dynamic_cast for As. Entries added by growth start as kIsAUnknown,
// which sends As to dynamic_cast until they are learned.
void ClassInfo::LearnIsA(uint32_t slot, int32_t offset) const {
    // Room for every type asked so far and many more: the types a class is asked about come
    // over a whole run, and each growth would be an allocation in play.
    if (slot >= isA.size()) isA.resize(std::max<size_t>(slot + 1, isASlots + kIsARoom), kIsAUnknown);
    // Offsets within one object are small; one that is not is asked of dynamic_cast each time.
    const bool fits = offset == kNotA || (offset > kNotA && offset <= INT16_MAX);
    // An offset such as 40000 does not fit int16_t and would come back as a different one,
    // yielding a wrong pointer, so it is stored as unknown.
    isA[slot] = static_cast<int16_t>(fits ? offset : kIsAUnknown);
}

const MethodDesc* ClassInfo::FindMethod(std::string_view n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

// Built at the first call, so code that runs before main can use it whatever the order of
// initialisation between source files.
ClassRegistry& ClassRegistry::Get() {
    static ClassRegistry r;
    return r;
}

const ClassInfo* ClassRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

// Null for a type that was not registered, which ClassOf asserts against.
const ClassInfo* ClassRegistry::FindType(std::type_index t) const {
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : it->second;
}

// False means only that the class has no such method; what the method itself did is not reported.
bool CallMethod(Component& c, std::string_view method, const ArgValue& arg) {
    const MethodDesc* m = c.Class().FindMethod(method);
    if (!m) return false;
    m->call(&c, arg);
    return true;
}

// A missing target or a call without a dot returns false silently, while a missing component is
// logged first. The argument passed is the stored b.arg, so a caller with a value of its own has
// to supply it another way.
bool CallBinding(const Binding& b) {
    GameObject* go = b.target.Get();
    size_t dot = b.call.find('.');
    if (!go || dot == std::string::npos) return false;
    Component* c = go->GetComponentByClass(std::string_view(b.call).substr(0, dot));
    if (!c) {
        go->GetWorld().Log("binding " + b.call + ": no such component on " + go->Name());
        return false;
    }
    // "Door.Open" has its dot at 4: the first 4 characters name the class, and those from 5 on the
    // method.
    return CallMethod(*c, std::string_view(b.call).substr(dot + 1), b.arg);
}

}  // namespace hd
