/*
 * Reads checked values out of JSON objects and reports bad input through the load context. The
 * keyed readers return a fallback for an absent key and otherwise open a Scope on it before
 * checking the value. Values are read straight after their checks, so the code counts on Fail not
 * returning.
 */
#include "engine/anim/AnimJson.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/data/LoadContext.h"

namespace hd {

using json = nlohmann::json;

void AnimJson::ExpectObject(const json& j, LoadContext& ctx, std::initializer_list<const char*> allowed,
                            const char* what) {
    if (!j.is_object()) ctx.Fail(std::string("expected ") + what + " object, got " + j.type_name());
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* a : allowed) known |= it.key() == a;
        if (!known) {
            // Opening the scope first makes the reported path end at the unknown key.
            LoadContext::Scope s(ctx, it.key());
            ctx.Fail("unknown key \"" + it.key() + "\" in " + what);
        }
    }
}

float AnimJson::FiniteNumber(const json& j, LoadContext& ctx) {
    if (!j.is_number()) ctx.Fail(std::string("expected a number, got ") + j.type_name());
    float v = j.get<float>();
    // Testing after the narrowing to float also refuses values such as 1e39, which are finite only
    // as a double.
    if (!std::isfinite(v)) ctx.Fail("number out of range");
    return v;
}

// On a non-object find gives end(), which would pass as an absent key, so run ExpectObject on j
// first.
float AnimJson::NonNegative(const json& j, LoadContext& ctx, const char* key, float def) {
    auto it = j.find(key);
    if (it == j.end()) return def;
    LoadContext::Scope s(ctx, key);
    float v = FiniteNumber(*it, ctx);
    if (v < 0) ctx.Fail("must not be negative");
    return v;
}

bool AnimJson::Flag(const json& j, LoadContext& ctx, const char* key, bool def) {
    auto it = j.find(key);
    if (it == j.end()) return def;
    LoadContext::Scope s(ctx, key);
    if (!it->is_boolean()) ctx.Fail(std::string("expected true or false, got ") + it->type_name());
    return it->get<bool>();
}

std::string AnimJson::Text(const json& j, LoadContext& ctx, const char* key, bool required) {
    auto it = j.find(key);
    if (it == j.end()) {
        if (required) ctx.Fail(std::string("missing \"") + key + "\"");
        // Callers cannot tell an absent optional key from an empty string.
        return {};
    }
    LoadContext::Scope s(ctx, key);
    if (!it->is_string()) ctx.Fail(std::string("expected a string, got ") + it->type_name());
    return it->get<std::string>();
}

}  // namespace hd
