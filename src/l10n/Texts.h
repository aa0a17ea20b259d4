#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace hd {
class World;
}

namespace game {

// The saved interface language as the table knows it: "ru" for Russian, "en" for anything else.
std::string Language(hd::World& world);

// The text of `id` in the saved language. An id the table lacks reads as the id itself (logged
// once per id), so a forgotten entry shows up on screen instead of as an empty label.
std::string Text(hd::World& world, std::string_view id);
// The same in a given language ("en"/"ru"; anything else reads English).
std::string Text(hd::World& world, std::string_view id, std::string_view lang);

// The same without a copy: the table's own text, or `id` itself (so valid while both are).
std::string_view TextView(hd::World& world, std::string_view id, std::string_view lang);

// Fills "{0}", "{1}" ... of a text with the arguments, in order; other braces stay.
std::string FormatText(std::string_view text, std::initializer_list<std::string_view> args);

}  // namespace game
