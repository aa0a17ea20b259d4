#pragma once
#include <array>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/Random.h"
#include "engine/data/Project.h"
#include "engine/input/InputFrame.h"
#include "engine/scene/Component.h"
#include "engine/scene/DelayedCalls.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Log.h"
#include "engine/scene/ObjectIndex.h"

namespace hd {

class SettingsStore;
class TemplateLibrary;
class TextTable;
class PhysicsWorld;
struct SpawnPlan;
class EventSystem;
class AudioSystem;
class LoadContext;
struct SceneLimits;
class Platform;

struct TimeState {
    float delta = 0;          // frame delta (scaled); inside a physics tick: the fixed step
    float unscaledDelta = 0;  // real delta, capped at 0.1 s
    float scale = 1;          // read and write
    float fixedDelta = 1.0f / 60.0f;
    double time = 0;  // game time: sum of scaled frame deltas
    double unscaledTime = 0;
    long long frameCount = 0;
    long long physicsTicks = 0;
    bool inPhysics = false;
};

struct WorldOptions {
    std::string contentDir;  // empty: no content (tests build objects in code)
    uint64_t seed = 1;
    SettingsStore* store = nullptr;  // not owned; null: the world owns an in-memory store
    bool loadAllTemplates = true;
    // No sound device will ever be installed (a headless run): sounds are only counted, so
    // nothing of them is synthesised.
    bool neverAudible = false;
    // The tags of a world without content (with content, project.json lists them).
    std::vector<std::string> tags;
};

// Everything of one running game: scene, templates, time, random generators, input, physics,
// audio, log, settings store and delayed calls. See docs/engine.md for the frame order.
class World {
public:
    explicit World(const WorldOptions& options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    uint32_t Id() const { return id_; }

    // Subsystems
    TimeState& Time() { return time_; }
    void RestartFixedSteps() { accumulator_ = 0; }  // no part of a tick carried over (runs that repeat)
    Random& Rng() { return rng_; }
    Random& CosmeticRng() { return cosmeticRng_; }
    SettingsStore& Store() { return *store_; }
    Logger& Log() { return log_; }
    void Log(std::string_view line) { log_.Write(line); }
    void Log(std::string_view line, std::string_view source) { log_.Write(line, source); }
    TemplateLibrary& Templates() { return *templates_; }
    // The player-readable texts (<content>/text); game code reads them through its lookup.
    TextTable& Texts() { return *texts_; }
    const Project& GetProject() const { return project_; }
    // Each call counts as a change of the project (what is built from it is built again).
    Project& MutableProject() {
        ++projectRevision_;
        return project_;
    }
    uint64_t ProjectRevision() const { return projectRevision_; }
    PhysicsWorld& Physics() { return *physics_; }
    EventSystem& Events() { return *events_; }
    AudioSystem& Audio() { return *audio_; }
    // Advertising and the system browser (desktop defaults; tests install fakes).
    Platform& GetPlatform() { return *platform_; }
    const InputFrame& Input() const { return input_; }
    // The device the player used last, for texts that name its keys (not part of the game state).
    InputDevice Device() const { return device_; }
    void SetDevice(InputDevice d) { device_ = d; }
    // Drawable size of the window in pixels (the headless size when there is no window).
    Vec2 ScreenSize() const { return screenSize_; }
    void SetScreenSize(Vec2 s) { screenSize_ = s; }
    const std::string& ContentDir() const { return contentDir_; }
    bool NeverAudible() const { return neverAudible_; }

    // Objects
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // Deep copy of a template or a live object at a world position and rotation, optionally
    // under a parent. Null when the source is null or the old scene is being torn down.
    GameObject* Spawn(GameObject* source, Vec3 position, float rotationZ = 0, GameObject* parent = nullptr);
    GameObject* Spawn(const std::string& templateName, Vec3 position, float rotationZ = 0,
                      GameObject* parent = nullptr);
    void Destroy(GameObject* obj, float delay = 0);
    void DontDestroyOnLoad(GameObject* obj);
    Component* AddComponent(GameObject& obj, const ClassInfo& info);

    // Lookups see active objects of the scene only, first in creation order.
    GameObject* Find(std::string_view name) const { return index_.Find(name); }
    GameObject* FindWithTag(std::string_view tag) const { return index_.FindWithTag(tag); }
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    // The same into a caller's buffer (cleared first), so a warm caller does not allocate.
    void FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
        index_.FindAllWithTag(tag, out);
    }
    // The list FindAllWithTag filters, unfiltered (see ObjectIndex::TagItems).
    const ObjectIndex::Items* TagItems(std::string_view tag) const { return index_.TagItems(tag); }
    GameObject* FindPath(std::string_view path) const { return index_.FindPath(path); }
    // Active scene objects whose name starts with `prefix`, in creation order, into a caller's
    // buffer (cleared first): through the name index, not a walk of every object.
    void FindAllWithNamePrefix(std::string_view prefix, std::vector<GameObject*>& out) const {
        index_.FindAllWithNamePrefix(prefix, out);
    }
    // Scene objects in creation order, destroyed ones gone.
    const std::vector<std::unique_ptr<GameObject>>& Objects() const;
    size_t LiveObjectCount() const { return objects_.size() - buried_; }

    // Components with a draw kind (ClassInfo::drawKind) in the scene, in registration order, each
    // with a serial that grows with every registration; destroyed ones stay listed (check their
    // handle) until they are freed.
    struct DrawableEntry {
        uint64_t serial;
        Component* component;
    };
    const std::vector<DrawableEntry>& Drawables() const { return drawables_; }
    // Grows whenever destroyed objects are freed: until it moves, a component pointer taken
    // from the scene stays valid memory (its object may be destroyed, not freed).
    uint64_t FreeCount() const { return frees_; }

    // Whether anybody looks at this world's drawing (false for headless runs without a
    // screenshot): drawing-only work, such as particle simulation, may then be skipped.
    void SetDrawing(bool drawing) { drawing_ = drawing; }
    bool IsDrawing() const { return drawing_; }
    // One stored copy of each distinct object name; names of objects point here.
    const std::string& InternName(std::string_view name) { return index_.Intern(name); }
    // Hash of the gameplay state, for replays: every scene object in creation order (name,
    // tag, active flags, world position to 1/1000 unit), the gameplay generator's state and
    // the frame count. Draws nothing and changes nothing.
    uint64_t StateHash() const;

    // Delayed calls on game time, dropped with their component.
    void Invoke(Component& c, std::string_view method, float seconds);

    // Scenes by build index; a request is carried out after the current frame.
    void LoadScene(int buildIndex);
    // Immediate load (start-up and tests). Throws DataError for a broken scene file.
    void LoadSceneNow(int buildIndex);
    void LoadSceneFile(const std::string& file);  // relative to the content dir, or absolute
    int ActiveSceneIndex() const { return sceneIndex_; }
    // How many scenes have been loaded so far (a reload of the same scene counts).
    long long SceneLoads() const { return sceneLoads_; }
    bool IsTearingDown() const { return tearingDown_; }
    bool HasPendingSceneLoad() const { return pendingScene_ >= 0; }

    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    // One frame: input, physics ticks, frame tick, delayed calls, flushes; then a pending scene
    // load. realDelta in seconds (capped at 0.1 s).
    void Step(const InputFrame& input, double realDelta);
    // Test helpers.
    void StepPhysics(int n);  // n physics ticks with the current input, no frame tick
    void StepFrames(int n, double dt = 1.0 / 60.0);

    // The table handles of this world index.
    const std::vector<HandleSlot>& HandleSlots() const { return slots_; }
    // A handle of this world to its live object, or null.
    Object* Resolve(const Handle& h) const {
        if (h.world != id_ || h.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[h.index];
        return s.gen == h.gen ? s.ptr : nullptr;
    }

private:
    // The loaders' and the scene classes' own way in.
    friend class Object;
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend class ObjectBuilder;
    std::unique_ptr<GameObject> NewObject(bool isTemplate);
    Component* NewComponent(GameObject& obj, const ClassInfo& info);
    // Takes over a built tree (pre-order) into the scene and runs its creation steps.
    GameObject* AttachTree(std::vector<std::unique_ptr<GameObject>> objects);
    // The same, leaving `objects` empty with its capacity.
    GameObject* AttachTreeFrom(std::vector<std::unique_ptr<GameObject>>& objects);
    // Sizes the component and child lists of a copy under way.
    void ReserveLists(GameObject& obj, size_t components, size_t children);
    void ReleaseObjectHandles(GameObject& obj);
    void RegisterObject(Object& o);
    void RegisterLate(Object& o);  // a component's handle, when first asked for
    void OnActiveChanged(GameObject& obj, bool nowActive);
    void OnNameOrTagChanged(GameObject& obj, const std::string* oldName, const std::string* oldTag);
    // A template's tree changed (a component added, a child moved): spawn plans are made again.
    void OnTemplateTreeChanged() { ++templateTreeRevision_; }
    // Makes the spawn plan of every template now, so a first spawn in play has nothing to learn.
    void PrepareSpawnPlans();
    void OnComponentEnabledChanged(Component& c);

    using Slot = HandleSlot;

    void Construct(const WorldOptions& options);
    void ReleaseHandle(Object& o);
    void QueueStart(Component& c);
    void RunStarts();
    void PhysicsTick();
    void FramePhase();
    void AddToPhases(Component* c);
    void RunDelayed();
    void Flush();
    void MarkTree(GameObject& obj);
    // Frees destroyed objects and drops them from the phase lists (they are skipped there until
    // then): once enough have gathered, or when the object list is read.
    void Bury() const;
    void TearDownScene();
    SpawnPlan& PlanFor(GameObject& source);
    void MakePlan(GameObject& source, SpawnPlan& plan);
    // Copies the plan's objects from node firstNode on into objs (nodes above become roots).
    void CopyNodes(const SpawnPlan& plan, size_t firstNode, std::vector<std::unique_ptr<GameObject>>& objs);
    struct BuiltScene;
    void MakeRoom(const SceneLimits& limits);
    // Room for what play makes later (log lines, object memory), once the new scene has started.
    void KeepRoom();
    // Builds a scene description: into `dormant` (false when it cannot be kept), or live when null.
    bool BuildScene(const nlohmann::json& j, const std::string& file, BuiltScene* dormant);

    uint32_t id_;
    std::string contentDir_;
    bool neverAudible_ = false;
    Project project_;
    TimeState time_;
    Random rng_;
    Random cosmeticRng_;
    Logger log_;
    std::unique_ptr<SettingsStore> ownedStore_;
    SettingsStore* store_ = nullptr;
    std::unique_ptr<TemplateLibrary> templates_;
    std::unique_ptr<TextTable> texts_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<EventSystem> events_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<Platform> platform_;
    InputFrame input_;
    InputDevice device_ = InputDevice::Mouse;
    Vec2 screenSize_{540, 960};

    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    // Mutable: reading the object list frees what was destroyed, which no reader can see.
    mutable std::vector<std::unique_ptr<GameObject>> objects_;  // scene objects, creation order
    mutable std::vector<Component*> physicsComponents_;         // those with OnPhysics, creation order
    mutable std::vector<Component*> frameComponents_;           // those with OnFrame, creation order
    mutable std::vector<DrawableEntry> drawables_;
    uint64_t drawableSerial_ = 0;
    uint64_t projectRevision_ = 1;
    std::vector<Component*> startQueue_;
    std::vector<GameObject*> marked_;
    ObjectIndex index_;
    std::unordered_map<const std::string*, const std::string*> cloneNames_;
    std::unordered_map<std::string, std::unique_ptr<BuiltScene>> builtScenes_;  // by full path
    std::vector<std::unique_ptr<SpawnPlan>> spawnPlans_;  // of templates, never freed before the world
    uint64_t templateTreeRevision_ = 1;
    std::unique_ptr<SpawnPlan> scratchPlan_;   // for copies of live objects, made again each time
    std::vector<Handle> spawnHandles_;         // handles of a copy under way, by plan slot
    std::vector<Component*> spawnComponents_;  // its components, by plan component
    std::vector<std::pair<GameObject*, int32_t>> planStack_;
    DelayedCalls delayed_;
    // Scratch of the frame, kept so a warm frame does not allocate.
    std::vector<Component*> startBatch_;
    std::vector<GameObject*> flushRoots_, flushDoomed_, flushStack_;
    std::vector<DelayedCalls::Call> dueBatch_;
    std::vector<std::unique_ptr<GameObject>> copyOut_;
    mutable size_t buried_ = 0;
    mutable uint64_t frees_ = 0;  // destroyed objects still in objects_, waiting to be freed
    int holdBury_ = 0;            // a phase list or a new tree is being walked: nothing is freed
    bool flushing_ = false;
    bool drawing_ = true;
    uint64_t creationCounter_ = 0;
    double accumulator_ = 0;
    int sceneIndex_ = -1;
    long long sceneLoads_ = 0;
    int pendingScene_ = -1;
    bool roomDue_ = false;  // a scene loaded: room is made after its start steps
    bool tearingDown_ = false;
    bool quitRequested_ = false;
    bool componentsDirty_ = false;
};

}  // namespace hd
