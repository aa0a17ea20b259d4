/*
 * Turns template JSON into prototype object trees, one entry per name, built on demand. Get leads
 * to Build, which asks Merged for the description with its `extends` chain folded in and then runs
 * the two passes of ObjectBuilder. During a build, TemplateContext sends requests for other
 * templates back to Get, so one build can start another. LoadAll registers the files before
 * building from them, then lets go of the JSON, which Merged reads again if it is needed.
 */
#include "engine/data/TemplateLibrary.h"

#include <filesystem>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <nlohmann/json.hpp>

#include "engine/data/DataError.h"
#include "engine/data/JsonMerge.h"
#include "engine/data/JsonText.h"
#include "engine/data/ObjectBuilder.h"
#include "engine/scene/World.h"

namespace hd {

using json = nlohmann::json;
namespace fs = std::filesystem;

// One template at its stages: raw text, merged JSON, built objects. `hasRaw` and `merged` tell
// whether a stage has been reached, `objects` owns the tree that `root` heads, and `fullPath`
// stays empty for a template added from text, which has no file to go back to.
struct TemplateLibrary::Entry {
    std::string name;
    std::string file;  // display name: templates/<name>.json
    std::string fullPath;
    bool hasRaw = false;
    json raw;
    bool merged = false;
    bool merging = false;
    json mergedJson;
    bool building = false;
    GameObject* root = nullptr;
    std::vector<std::unique_ptr<GameObject>> objects;
};

namespace {
// Resolves references for a single build. It holds the entry's object list by reference, so it
// sees the objects that the builder appends after the context is made.
class TemplateContext : public LoadContext {
public:
    TemplateContext(TemplateLibrary& lib, std::vector<std::unique_ptr<GameObject>>& objs)
        : lib_(lib), objs_(objs) {}
    GameObject* ResolveTemplate(const std::string& name) override { return lib_.Get(name); }
    GameObject* ResolveLocal(const std::string& path) override {
        if (objs_.empty()) return nullptr;
        // The builder appends in pre-order, so the first object is the root.
        GameObject* root = objs_.front().get();
        if (path.empty() || path == ".") return root;
        return root->FindChild(path);
    }

private:
    TemplateLibrary& lib_;
    std::vector<std::unique_ptr<GameObject>>& objs_;
};

// Gives the default name of a root object: "enemies/DSScout" has its last slash at 7, so the
// result is "DSScout". A name without a slash comes back whole.
std::string LastSegment(const std::string& name) {
    size_t p = name.rfind('/');
    return p == std::string::npos ? name : name.substr(p + 1);
}
}  // namespace

TemplateLibrary::TemplateLibrary(World& world) : world_(world) {}
TemplateLibrary::~TemplateLibrary() = default;

void TemplateLibrary::LoadAll(const std::string& contentDir) {
    contentDir_ = contentDir;
    fs::path dir = fs::path(contentDir) / "templates";
    std::error_code ec;
    if (fs::is_directory(dir, ec)) {
        std::vector<std::string> names;
        for (auto& e : fs::recursive_directory_iterator(dir, ec)) {
            if (!e.is_regular_file() || e.path().extension() != ".json") continue;
            // The generic form uses forward slashes on every platform, so template names in the
            // data match everywhere. The next line cuts the five characters of ".json".
            std::string rel = fs::relative(e.path(), dir).generic_string();
            rel = rel.substr(0, rel.size() - 5);
            auto entry = std::make_unique<Entry>();
            entry->name = rel;
            entry->file = "templates/" + rel + ".json";
            entry->fullPath = e.path().string();
            entries_[rel] = std::move(entry);
            names.push_back(rel);
        }
        // Building waits until the scan is done, because a template may extend or refer to one
        // that the directory listing gives later.
        for (auto& n : names) Get(n);
        // Every prototype is built: the merged text goes too (most of a template's memory). A
        // scene or a later template that extends one reads and merges it again, once.
        for (auto& [name, e] : entries_)
            if (!e->fullPath.empty() && e->root) {
                // Clearing both flags sends the next Merged call back to the file. Templates added
                // from text fail the path test above and keep their JSON, as it could not be read
                // again.
                e->mergedJson = json();
                e->merged = false;
                e->hasRaw = false;
            }
#ifdef __GLIBC__
        // The parsed text was most of the heap; hand its pages back instead of keeping them
        // resident for the whole run.
        malloc_trim(0);
#endif
    }
}

// Parsing comes before the table is touched, so malformed text leaves an existing template in
// place. Replacing a name destroys the old entry with its objects, so pointers from an earlier Get
// must not be kept across this call.
GameObject* TemplateLibrary::AddFromText(const std::string& name, const std::string& jsonText) {
    auto entry = std::make_unique<Entry>();
    entry->name = name;
    entry->file = "templates/" + name + ".json";
    entry->raw = JsonText::Parse(jsonText, entry->file, JsonText::Keys::LastWins);
    entry->hasRaw = true;
    Entry& ref = *entry;
    entries_[name] = std::move(entry);
    return Build(ref);
}

bool TemplateLibrary::Has(const std::string& name) const {
    return entries_.count(name) != 0;
}

std::vector<std::string> TemplateLibrary::Names() const {
    std::vector<std::string> out;
    for (auto& [k, v] : entries_) out.push_back(k);
    return out;
}

// The error names the requester's file, since that is where the wrong name is written.
TemplateLibrary::Entry& TemplateLibrary::EntryFor(const std::string& name, const std::string& requester) {
    auto it = entries_.find(name);
    if (it == entries_.end()) throw DataError(requester, "/extends", "no template named \"" + name + "\"");
    return *it->second;
}

// Merges on first request and keeps the result. The reference points into the entry, so it holds
// until the entry is replaced or LoadAll releases its JSON.
const json& TemplateLibrary::Merged(const std::string& name, const std::string& requester) {
    Entry& e = EntryFor(name, requester);
    if (e.merged) return e.mergedJson;
    // If A extends B and B extends A, Merged(A) calls Merged(B), which calls Merged(A) again and
    // finds the flag still set.
    if (e.merging) throw DataError(e.file, "/extends", "templates extend each other in a circle");
    if (!e.hasRaw) {
        e.raw = ReadJsonFile(e.fullPath, e.file);
        e.hasRaw = true;
    }
    if (!e.raw.is_object()) throw DataError(e.file, "", "expected an object description");
    e.merging = true;
    // Merged once: the text as written is not needed again, so the merge takes it apart.
    json result;
    auto ext = e.raw.find("extends");
    if (ext != e.raw.end()) {
        if (!ext->is_string()) throw DataError(e.file, "/extends", "expected a template name");
        // Copied out before the move below, because `ext` points into `raw`.
        std::string base = ext->get<std::string>();
        json over = std::move(e.raw);
        e.raw = json();
        over.erase("extends");
        // The base is merged first, by recursion: when C extends B and B extends A, B is completed
        // from A before C is laid over it.
        result = MergeTemplateJson(Merged(base, e.file), std::move(over), e.file);
    } else {
        result = std::move(e.raw);
        e.raw = json();
    }
    e.merging = false;
    e.mergedJson = std::move(result);
    e.merged = true;
    return e.mergedJson;
}

// An unknown name gives null here, while Merged throws for it.
GameObject* TemplateLibrary::Get(const std::string& name) {
    auto it = entries_.find(name);
    if (it == entries_.end()) return nullptr;
    Entry& e = *it->second;
    if (e.root) return e.root;
    return Build(e);
}

GameObject* TemplateLibrary::Build(Entry& e) {
    // A base template may have been merged already for one that extends it: that merge holds.
    const json& j = Merged(e.name, e.file);
    // A build that threw leaves its partial objects behind; they go before a new attempt.
    e.objects.clear();
    TemplateContext ctx(*this, e.objects);
    ctx.file = e.file;
    ObjectBuilder builder(world_, ctx, true);
    e.building = true;
    try {
        // The builder keeps pointers into `j` until ApplyFields, so the merged JSON must stay in
        // place between the two passes.
        e.root = builder.BuildStructure(j, nullptr, e.objects, LastSegment(e.name));
        builder.ApplyFields();
    } catch (...) {
        e.building = false;
        // With a null root, a later Get builds again instead of handing out a partial tree.
        e.root = nullptr;
        throw;
    }
    e.building = false;
    for (auto& o : e.objects) o->RefreshActive(false);
    return e.root;
}

}  // namespace hd
