#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace hd {

class World;

// The live scene as JSON, for checking content and for bug reports:
// {"scene": index, "frame": n, "objects": [...]}, one entry per live object in creation order
// with its name, path, tag, activity, world position, rotation (0..360) and scale, the tint of
// what it draws, and every component with its described fields. References read as the path of
// the object they name ("@name" for a template), or null.
nlohmann::json DumpWorld(World& world);
// Writes DumpWorld to a file; false and a reason when it cannot be written.
bool WriteWorldDump(World& world, const std::string& file, std::string& error);

}  // namespace hd
