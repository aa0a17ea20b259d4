#pragma once
#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace hd {

class LoadContext;

// Readers for the small JSON objects of clips and animator graphs. Every failure names the
// JSON path of the offending value through the load context.
class AnimJson {
public:
    // j must be an object whose keys are all in 'allowed'.
    static void ExpectObject(const nlohmann::json& j, LoadContext& ctx,
                             std::initializer_list<const char*> allowed, const char* what);
    // Optional keys fall back to 'def'; the number must be finite and not negative.
    static float NonNegative(const nlohmann::json& j, LoadContext& ctx, const char* key, float def);
    static bool Flag(const nlohmann::json& j, LoadContext& ctx, const char* key, bool def);
    static std::string Text(const nlohmann::json& j, LoadContext& ctx, const char* key, bool required);
    // A plain finite number (no key).
    static float FiniteNumber(const nlohmann::json& j, LoadContext& ctx);
};

}  // namespace hd
