/*
 * Owns the live objects and carries them from creation to freeing. Objects are built or copied
 * while detached, then AttachTreeFrom lists them and runs their creation steps. Step drives a
 * frame: input, fixed physics ticks, the frame phase, then a requested scene change. Destroy marks
 * a tree, Flush runs its destroy steps and releases its handles, and Bury frees the memory later,
 * so bare pointers in the phase lists last through a loop. Spawns and scene loads share one path:
 * PlanFor flattens the source, CopyNodes copies it.
 */
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/audio/AudioSystem.h"
#include "engine/data/DataError.h"
#include "engine/data/JsonMerge.h"
#include "engine/data/ObjectBuilder.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/data/TextTable.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/BlockPool.h"
#include "engine/scene/PlanCopyContext.h"
#include "engine/scene/SceneContext.h"
#include "engine/scene/SceneFiles.h"
#include "engine/scene/SpawnPlan.h"
#include "engine/scene/StateHasher.h"
#include "engine/scene/WorldRegistry.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/EventSystem.h"

namespace hd {

using json = nlohmann::json;

World::World(const WorldOptions& options)
    : id_(WorldRegistry::Add(this)), contentDir_(options.contentDir), neverAudible_(options.neverAudible) {
    slots_.push_back(Slot{});  // index 0 stays unused
    rng_.Seed(options.seed);
    // Comes from the same seed, so a run can be repeated, but is a stream of its own: drawing from
    // it leaves rng_, whose state StateHash reads, where it was.
    cosmeticRng_.Seed(options.seed ^ 0x5DEECE66Dull);
    if (options.store) {
        store_ = options.store;
    } else {
        ownedStore_ = std::make_unique<SettingsStore>();
        store_ = ownedStore_.get();
    }
    try {
        Construct(options);
    } catch (...) {
        // A world that failed to build must not stay reachable from handles; its prototypes go
        // while the handle table still exists.
        templates_.reset();
        audio_.reset();
        events_.reset();
        physics_.reset();
        WorldRegistry::Remove(id_);
        throw;
    }
}

void World::Construct(const WorldOptions& options) {
    // The project comes first, as the step length, the screen size and the content to load depend
    // on it. Templates are loaded last, when the other systems stand; a throw from here is cleaned
    // up by the constructor.
    project_ = contentDir_.empty() ? Project::Default() : Project::Load(contentDir_);
    if (contentDir_.empty()) project_.tags = options.tags;
    time_.fixedDelta = project_.fixedStep;
    screenSize_ = {static_cast<float>(project_.windowWidth), static_cast<float>(project_.windowHeight)};
    templates_ = std::make_unique<TemplateLibrary>(*this);
    texts_ = std::make_unique<TextTable>();
    if (!contentDir_.empty()) texts_->LoadDir(contentDir_);
    physics_ = std::make_unique<PhysicsWorld>(*this);
    events_ = std::make_unique<EventSystem>(*this);
    audio_ = std::make_unique<AudioSystem>(*this);
    platform_ = std::make_unique<Platform>(log_);
    if (!contentDir_.empty() && options.loadAllTemplates) {
        templates_->LoadAll(contentDir_);
        PrepareSpawnPlans();
    }
}

// Makes the plans ahead, so the first spawn in play finds one ready. PlanFor makes a plan again
// once templateTreeRevision_ has moved on.
void World::PrepareSpawnPlans() {
    for (const std::string& name : templates_->Names())
        if (GameObject* root = templates_->Get(name)) PlanFor(*root);
}

World::~World() {
    // Destroy steps run for what is left; nothing may spawn any more.
    tearingDown_ = true;
    // Roots are enough, since MarkTree takes whole trees. A root marked earlier is already waiting
    // in marked_ or has been flushed.
    for (auto& o : objects_)
        if (!o->transform.parent_ && !o->marked_) {
            MarkTree(*o);
            marked_.push_back(o.get());
        }
    Flush();
    objects_.clear();
    physicsComponents_.clear();
    frameComponents_.clear();
    drawables_.clear();
    builtScenes_.clear();
    templates_.reset();
    audio_.reset();
    events_.reset();
    physics_.reset();
    // Last, so that handles still lead to this world while the objects and systems above are being
    // taken down.
    WorldRegistry::Remove(id_);
}

// Lifecycle hooks a component's class overrides: the others are not called at all.
static inline unsigned Hooks(const Component* c) {
    return c->Class().hooks;
}
static inline unsigned Hooks(const std::unique_ptr<Component>& c) {
    return c->Class().hooks;
}

// ---------------------------------------------------------------------------------------------
// Handles

void World::RegisterObject(Object& o) {
    // Takes the slot freed last before the table grows. Its gen was raised on release: if a handle
    // to index 7 had gen 3, the new object there gets gen 4, and the old handle no longer matches.
    uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back(Slot{});
    }
    slots_[index].ptr = &o;
    o.world_ = this;
    o.handle_ = Handle{id_, index, slots_[index].gen};
}

void Object::RegisterLate() const {
    // The first to ask for a handle may hold a const object, and registering writes the handle
    // into it.
    world_->RegisterLate(*const_cast<Object*>(this));
}

void World::RegisterLate(Object& o) {
    // Only components come here (objects are registered when made). One of a destroyed object
    // stays without a handle: its memory goes soon, and a Ref to it reads null at once.
    const auto& c = static_cast<const Component&>(o);
    if (c.owner_ && c.owner_->handlesReleased_) return;
    RegisterObject(o);
}

// Pointer and gen must both match the slot. A component that never got a handle, or one released
// before, therefore changes nothing, and no slot enters freeSlots_ twice.
void World::ReleaseHandle(Object& o) {
    const Handle& h = o.handle_;
    if (h.world != id_ || h.index >= slots_.size()) return;
    Slot& s = slots_[h.index];
    if (s.ptr != &o || s.gen != h.gen) return;
    s.ptr = nullptr;
    ++s.gen;
    freeSlots_.push_back(h.index);
}

void World::ReleaseObjectHandles(GameObject& obj) {
    for (auto& c : obj.components_) ReleaseHandle(*c);
    ReleaseHandle(obj);
    obj.handlesReleased_ = true;
}

// ---------------------------------------------------------------------------------------------
// Creation

std::unique_ptr<GameObject> World::NewObject(bool isTemplate) {
    // The object has a handle from now on but stands in no list of the world until AttachTreeFrom
    // takes it in; until then its maker owns it.
    auto go = std::make_unique<GameObject>();
    RegisterObject(*go);
    go->isTemplate_ = isTemplate;
    return go;
}

Component* World::NewComponent(GameObject& obj, const ClassInfo& info) {
    std::unique_ptr<Component> c(info.make ? info.make() : info.create().release());
    Component* raw = c.get();
    raw->owner_ = &obj;
    raw->class_ = &info;
    raw->world_ = this;  // registered when its handle is first asked for
    obj.components_.push_back(std::move(c));
    if (obj.transform.channel_ != TransformNotes::kUnwatched) physics_->ComponentAdded(obj);
    obj.handlesReleased_ = false;  // a late addition to a destroyed object is released when freed
    // Plans point at the template's components, so a plan made before this one came would leave it
    // out of the copies.
    if (obj.isTemplate_) OnTemplateTreeChanged();
    return raw;
}

GameObject* World::CreateObject(std::string name, GameObject* parent) {
    std::vector<std::unique_ptr<GameObject>> v;
    v.push_back(NewObject(false));
    GameObject* go = v.back().get();
    go->name_ = &InternName(name);
    // Linked by hand because the object is not in the world yet, and before AttachTree, which
    // takes the new object's activity from its parent.
    if (parent) {
        go->transform.parent_ = parent;
        parent->transform.children_.push_back(go);
    }
    AttachTree(std::move(v));
    return go;
}

Component* World::AddComponent(GameObject& obj, const ClassInfo& info) {
    Component* c = NewComponent(obj, info);
    // A template, or an object still being built, just holds the component. For the latter the
    // lists and creation steps come with AttachTreeFrom.
    if (obj.isTemplate_ || !obj.inWorld_) return c;
    AddToPhases(c);
    if (obj.activeInHierarchy_ && !obj.marked_) {
        c->created_ = true;
        if (Hooks(c) & ClassInfo::kHookCreate) c->OnCreate();
        // Looked at again after OnCreate, which may have disabled the component, switched its
        // object off or already led to OnEnable.
        if (c->enabled_ && obj.activeInHierarchy_ && !c->enableSent_) {
            c->enableSent_ = true;
            if (Hooks(c) & ClassInfo::kHookEnable) c->OnEnable();
        }
        QueueStart(*c);
    }
    return c;
}

GameObject* World::AttachTree(std::vector<std::unique_ptr<GameObject>> objects) {
    return AttachTreeFrom(objects);
}

// Takes detached objects, parents before children, into the world in three passes: list them,
// settle their activity, run their creation steps. The first OnCreate can thus find the whole tree
// by name or tag. The vector comes back empty, its buffer kept for the caller.
GameObject* World::AttachTreeFrom(std::vector<std::unique_ptr<GameObject>>& objects) {
    if (objects.empty()) return nullptr;
    GameObject* root = objects.front().get();
    // The new objects stay together at the end of objects_ while their creation steps run
    // (nothing is freed meanwhile), so no list of them is needed.
    const size_t first = objects_.size(), count = objects.size();
    for (auto& o : objects) {
        GameObject* go = o.get();
        go->isTemplate_ = false;
        go->inWorld_ = true;
        // The counter only rises, and the name and tag lists take their creation order from it.
        go->creationIndex_ = ++creationCounter_;
        objects_.push_back(std::move(o));
        for (auto& c : go->components_) AddToPhases(c.get());
        index_.Add(*go);
    }
    objects.clear();
    // A counter, because a creation step may spawn and attach again. With first 40 and count 3, a
    // nested spawn appends from 43 on, and 40 to 42 keep their places as long as Bury is held off.
    ++holdBury_;
    for (size_t i = first; i < first + count; ++i) {
        GameObject* go = objects_[i].get();
        bool parentActive = go->transform.parent_ ? go->transform.parent_->activeInHierarchy_ : true;
        // Reads the parent's settled value, which is why parents must come first: a child switched
        // on under an inactive root ends up inactive.
        go->activeInHierarchy_ = go->activeSelf_ && parentActive;
    }
    // A parent under an existing (live) object inherits its activity.
    for (size_t i = first; i < first + count; ++i) {
        GameObject* go = objects_[i].get();
        if (!go->activeInHierarchy_ || go->marked_) continue;
        // Goes by index and asks for the size each time, since a step may add a component and move
        // the list. AddComponent has run that one's steps by then, and its flags keep them from
        // running twice here.
        for (size_t k = 0; k < go->components_.size(); ++k) {
            Component* c = go->components_[k].get();
            if (!go->activeInHierarchy_ || go->marked_) break;
            if (!c->created_) {
                // Set before the call: a step that switches its own object off and on comes
                // through OnActiveChanged, which would otherwise run OnCreate a second time.
                c->created_ = true;
                if (Hooks(c) & ClassInfo::kHookCreate) c->OnCreate();
            }
            if (c->enabled_ && go->activeInHierarchy_ && !go->marked_ && !c->enableSent_) {
                c->enableSent_ = true;
                if (Hooks(c) & ClassInfo::kHookEnable) c->OnEnable();
            }
            QueueStart(*c);
        }
    }
    --holdBury_;
    return root;
}

// Run once for a component, when its object enters the world or when it is added to one already
// there. It stays listed while inactive; the phase loops test activity themselves.
void World::AddToPhases(Component* c) {
    if (c->class_->handlesPhysics) physicsComponents_.push_back(c);
    if (c->class_->handlesFrame) frameComponents_.push_back(c);
    if (c->class_->drawKind) drawables_.push_back({++drawableSerial_, c});
}

void World::QueueStart(Component& c) {
    // Switched off and on before the next RunStarts, a component is still queued just once; once
    // started, it never queues again.
    if (c.started_ || c.startQueued_) return;
    // Nothing to run: started as it stands.
    if (!(Hooks(&c) & ClassInfo::kHookStart)) {
        c.started_ = true;
        return;
    }
    c.startQueued_ = true;
    startQueue_.push_back(&c);
}

void World::OnActiveChanged(GameObject& obj, bool nowActive) {
    // Called for each object whose activity in the hierarchy changed, parent first.
    if (obj.marked_) return;
    if (nowActive) {
        // An object attached while inactive had no creation steps, so they are caught up here at
        // its first activation.
        for (auto& c : obj.components_) {
            if (!obj.activeInHierarchy_) break;
            if (!c->created_) {
                c->created_ = true;
                if (Hooks(c) & ClassInfo::kHookCreate) c->OnCreate();
            }
            if (c->enabled_ && obj.activeInHierarchy_ && !c->enableSent_) {
                c->enableSent_ = true;
                if (Hooks(c) & ClassInfo::kHookEnable) c->OnEnable();
            }
            QueueStart(*c);
        }
    } else {
        // enableSent_ pairs the two hooks: a component that was not enabled gets no OnDisable, and
        // one that was gets it a single time.
        for (auto& c : obj.components_)
            if (c->enableSent_) {
                c->enableSent_ = false;
                if (Hooks(c) & ClassInfo::kHookDisable) c->OnDisable();
            }
    }
}

void World::OnComponentEnabledChanged(Component& c) {
    GameObject& obj = c.Owner();
    // Nothing is lost by leaving here: OnActiveChanged looks at enabled_ when the object becomes
    // active.
    if (obj.marked_ || !obj.activeInHierarchy_) return;
    if (c.enabled_) {
        // Happens when an earlier component's creation step enables this one before AttachTreeFrom
        // has reached it; the loop there then finds the flags set.
        if (!c.created_) {
            c.created_ = true;
            if (Hooks(&c) & ClassInfo::kHookCreate) c.OnCreate();
        }
        if (!c.enableSent_) {
            c.enableSent_ = true;
            if (Hooks(&c) & ClassInfo::kHookEnable) c.OnEnable();
        }
        QueueStart(c);
    } else if (c.enableSent_) {
        c.enableSent_ = false;
        if (Hooks(&c) & ClassInfo::kHookDisable) c.OnDisable();
    }
}

// ---------------------------------------------------------------------------------------------
// Spawning: a deep copy of the described fields, references inside the copied tree remapped.

void World::MakePlan(GameObject& source, SpawnPlan& plan) {
    // Cleared, not replaced, so the lists keep their room when a plan is made again for the next
    // copy of a live object.
    plan.nodes.clear();
    plan.components.clear();
    plan.handleSlots.clear();
    plan.slots = 0;
    plan.remaps = false;
    // Pre-order without recursion: objects to visit with their parent nodes.
    std::vector<std::pair<GameObject*, int32_t>>& stack = planStack_;
    stack.clear();
    stack.emplace_back(&source, -1);
    while (!stack.empty()) {
        auto [g, parent] = stack.back();
        stack.pop_back();
        SpawnPlan::Node n;
        n.source = g;
        n.parent = parent;
        n.firstComponent = static_cast<uint32_t>(plan.components.size());
        n.componentCount = static_cast<uint32_t>(g->components_.size());
        n.childCount = static_cast<uint32_t>(g->transform.children_.size());
        // An object's slot comes just before those of its components. A root with two components
        // and a child with one give the root slot 0, its components 1 and 2, the child 3 and its
        // component 4, five slots in all.
        n.slot = plan.slots++;
        plan.handleSlots.emplace_back(SpawnPlan::KeyOf(g->GetHandle()), n.slot);
        for (auto& c : g->components_) {
            const ClassInfo& info = c->Class();
            // Learned from the first instance met and kept with the class. One class with
            // reference fields is enough to make the whole plan remap.
            if (!info.copyPlan.ready) info.LearnCopyPlan(c.get());
            plan.remaps = plan.remaps || info.copyPlan.remaps;
            plan.components.push_back(c.get());
            plan.handleSlots.emplace_back(SpawnPlan::KeyOf(c->GetHandle()), plan.slots++);
        }
        // CopyNodes hands the source's list pointers on, so the copies start with their lists in
        // hand.
        index_.ListsOf(*g);
        // A template's names get room for a few copies now, not one by one at its first spawns.
        if (source.isTemplate_) index_.Reserve(g->nameList_, 16);
        const int32_t self = static_cast<int32_t>(plan.nodes.size());
        plan.nodes.push_back(n);
        // Children of a marked object are copied too; only the live tree matters here.
        auto& ch = g->transform.children_;
        // Pushed last to first, so the first child is popped first and its whole subtree is listed
        // before the second child. Copies then keep the order of the children.
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.emplace_back(*it, self);
    }
    // PlanCopyContext searches by halving, which needs sorted keys. Without reference fields
    // nobody searches, so the sort and the list are saved.
    if (plan.remaps)
        std::sort(plan.handleSlots.begin(), plan.handleSlots.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
    else
        plan.handleSlots.clear();
    // Keyed by the address of the interned name, so the longer name is put together once and later
    // plans find it without touching text.
    const std::string*& clone = cloneNames_[source.name_];
    if (!clone) clone = &InternName(*source.name_ + "(Clone)");
    plan.cloneName = clone;
    plan.cloneNameList = index_.NameList(clone);
    if (source.isTemplate_) index_.Reserve(plan.cloneNameList, 64);  // shots come in crowds
}

SpawnPlan& World::PlanFor(GameObject& source) {
    // A live object may have changed since its last copy; a template changes only by load steps.
    if (!source.isTemplate_) {
        // One scratch plan serves all live sources, so the result is good until the next call with
        // a live one. Spawn therefore finishes with it before creation steps can spawn again.
        if (!scratchPlan_) scratchPlan_ = std::make_unique<SpawnPlan>();
        MakePlan(source, *scratchPlan_);
        return *scratchPlan_;
    }
    SpawnPlan* plan = source.spawnPlan_;
    // One revision covers all templates: a plan made at 12 is made again at 13, even if a
    // different template was the one that changed.
    if (plan && plan->revision == templateTreeRevision_) return *plan;
    if (!plan) {
        // Held by pointer, so source.spawnPlan_ stays good when spawnPlans_ grows.
        spawnPlans_.push_back(std::make_unique<SpawnPlan>());
        plan = spawnPlans_.back().get();
        source.spawnPlan_ = plan;
    }
    // Refilled in place when stale; the revision is written after it, so a plan that failed
    // halfway does not pass for a current one.
    MakePlan(source, *plan);
    plan->revision = templateTreeRevision_;
    return *plan;
}

void World::CopyNodes(const SpawnPlan& plan, size_t firstNode,
                      std::vector<std::unique_ptr<GameObject>>& objs) {
    // Copies the nodes from firstNode on into detached objects. The first pass makes objects and
    // empty components, the second fills in the fields. objs must come in empty, because parents
    // are found in it by position.
    spawnHandles_.resize(plan.slots);
    spawnComponents_.resize(plan.components.size());
    // The buffer still has handles of earlier copies. A reference to a node left out, such as a
    // scene's holder, must read null and not reach one of those.
    for (size_t i = 0; i < firstNode && i < plan.nodes.size(); ++i)
        spawnHandles_[plan.nodes[i].slot] = Handle{};
    for (size_t i = firstNode; i < plan.nodes.size(); ++i) {
        const SpawnPlan::Node& n = plan.nodes[i];
        const GameObject& src = *n.source;
        auto owned = NewObject(false);
        GameObject* dst = owned.get();
        objs.push_back(std::move(owned));
        dst->name_ = src.name_;
        dst->tag_ = src.tag_;
        dst->listedName_ = src.listedName_;
        dst->listedTag_ = src.listedTag_;
        dst->nameList_ = src.nameList_;
        dst->tagList_ = src.tagList_;
        dst->layer_ = src.layer_;
        dst->activeSelf_ = src.activeSelf_;
        dst->transform.localPosition = src.transform.localPosition;
        dst->transform.localRotation = src.transform.localRotation;
        dst->transform.localScale = src.transform.localScale;
        // Node indexes are shifted by firstNode to find places in objs. With firstNode 1, parent 3
        // is objs[2], while parent 0 fails the test and leaves its child a root; so does the -1 of
        // a spawn's own root.
        if (n.parent >= static_cast<int32_t>(firstNode)) {
            GameObject* p = objs[static_cast<size_t>(n.parent) - firstNode].get();
            dst->transform.parent_ = p;
            p->transform.children_.push_back(dst);
        }
        spawnHandles_[n.slot] = dst->GetHandle();
        ReserveLists(*dst, n.componentCount, n.childCount);
        for (uint32_t k = 0; k < n.componentCount; ++k) {
            const Component* c = plan.components[n.firstComponent + k];
            Component* nc = NewComponent(*dst, c->Class());
            // Asking for the handle takes a slot of the world's table, so it is done only if a
            // field may refer to the component. The place matches the numbering of MakePlan.
            if (plan.remaps) spawnHandles_[n.slot + 1 + k] = nc->GetHandle();
            spawnComponents_[n.firstComponent + k] = nc;
        }
    }
    // Fields wait until all the objects are there: a reference from the first node to the last
    // already finds the new handle in spawnHandles_.
    const PlanCopyContext ctx(plan, spawnHandles_);
    const size_t firstComponent =
        firstNode < plan.nodes.size() ? plan.nodes[firstNode].firstComponent : plan.components.size();
    for (size_t k = firstComponent; k < plan.components.size(); ++k) {
        const Component& from = *plan.components[k];
        Component& to = *spawnComponents_[k];
        from.Class().CopyFields(to, from, ctx);
        // Written directly, without hooks, as the copy is not in the world yet; AttachTreeFrom
        // reads it when it decides on OnEnable.
        to.enabled_ = from.enabled_;
    }
}

GameObject* World::Spawn(GameObject* source, Vec3 position, float rotationZ, GameObject* parent) {
    // Destroy steps run during a teardown, too, and what they spawned would end up in the next
    // scene or outlive the world's cleanup.
    if (!source || tearingDown_) return nullptr;
    const SpawnPlan& plan = PlanFor(*source);
    // A spawn from a creation step of this one's objects finds the buffer empty again.
    std::vector<std::unique_ptr<GameObject>> objs = std::move(copyOut_);
    objs.clear();
    CopyNodes(plan, 0, objs);
    GameObject* root = objs.front().get();
    // Only the root is renamed; objects below it keep their source names. The three fields change
    // together, or the copy would still carry the lists of its source's name.
    root->name_ = plan.cloneName;
    root->listedName_ = plan.cloneName;
    root->nameList_ = plan.cloneNameList;
    root->transform.localPosition = position;
    root->transform.localRotation = rotationZ;
    // Position and rotation are meant in world terms, so under a parent the setters turn them into
    // local ones once parent_ is set. At x 10 under an unturned, unscaled parent at x 4, the local
    // x is 6. The scale stays as copied, and a template parent is ignored.
    if (parent && !parent->isTemplate_) {
        root->transform.parent_ = parent;
        parent->transform.children_.push_back(root);
        root->transform.SetPosition(position);
        root->transform.SetRotation(rotationZ);
    }
    GameObject* attached = AttachTreeFrom(objs);
    copyOut_ = std::move(objs);
    return attached;
}

GameObject* World::Spawn(const std::string& templateName, Vec3 position, float rotationZ,
                         GameObject* parent) {
    return Spawn(templates_->Get(templateName), position, rotationZ, parent);
}

void World::DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    GameObject* root = obj;
    while (root->transform.parent_) root = root->transform.parent_;
    // TearDownScene looks at this flag on roots alone, so the whole tree around obj survives, not
    // just obj.
    root->surviving_ = true;
}

// ---------------------------------------------------------------------------------------------
// Destruction

void World::Destroy(GameObject* obj, float delay) {
    // Marks the tree at once, but hooks and handles wait for Flush, so the caller may be a step of
    // this very object. Marking twice does nothing.
    if (!obj || obj->isTemplate_ || !obj->inWorld_) return;
    if (delay > 0) {
        // Kept by handle: if the object goes earlier by another way, RunDelayed resolves nothing
        // and drops the entry.
        delayed_.ScheduleDestroy(time_.time, delay, obj->GetHandle());
        return;
    }
    if (obj->marked_) return;
    MarkTree(*obj);
    marked_.push_back(obj);
}

void World::MarkTree(GameObject& obj) {
    obj.marked_ = true;
    for (GameObject* ch : obj.transform.children_) MarkTree(*ch);
}

// Works in rounds, as destroy steps may mark more objects, which make up the next one. Within a
// round the steps of all roots run first and handles are released after, so a step can still reach
// the others that are going with it.
void World::Flush() {
    // A flush from inside a destroy step leaves the rest to the one running.
    if (flushing_) return;
    flushing_ = true;
    while (!marked_.empty()) {
        flushRoots_.clear();
        flushRoots_.swap(marked_);
        flushDoomed_.clear();
        for (GameObject* r : flushRoots_) {
            // A root may have been destroyed with an earlier root of this batch.
            if (r->flushing_) continue;
            flushStack_.clear();
            flushStack_.push_back(r);
            size_t start = flushDoomed_.size();
            // Pre-order: parent first.
            while (!flushStack_.empty()) {
                GameObject* g = flushStack_.back();
                flushStack_.pop_back();
                // If a child and then its parent were destroyed, both are roots here. The child's
                // walk has taken it already, so the parent's walk passes over it.
                if (g->flushing_) continue;
                g->flushing_ = true;
                flushDoomed_.push_back(g);
                auto& ch = g->transform.children_;
                for (auto it = ch.rbegin(); it != ch.rend(); ++it) flushStack_.push_back(*it);
            }
            // Goes on from start, so each root's steps run before the next root is walked: with
            // three objects under the first, the second starts at 3. OnDisable precedes OnDestroy,
            // and a component never created gets no OnDestroy.
            for (size_t i = start; i < flushDoomed_.size(); ++i) {
                GameObject* g = flushDoomed_[i];
                for (size_t k = 0; k < g->components_.size(); ++k) {
                    Component* c = g->components_[k].get();
                    if (c->enableSent_) {
                        c->enableSent_ = false;
                        if (Hooks(c) & ClassInfo::kHookDisable) c->OnDisable();
                    }
                    if (c->created_ && !c->destroyed_) {
                        c->destroyed_ = true;
                        if (Hooks(c) & ClassInfo::kHookDestroy) c->OnDestroy();
                    }
                }
            }
        }
        for (GameObject* g : flushDoomed_) {
            physics_->ForgetObject(*g);
            events_->ForgetObject(*g);
            index_.Remove(*g);
            g->inWorld_ = false;
            // Refs read null from here on; the memory goes when the object is buried.
            ReleaseObjectHandles(*g);
        }
        for (GameObject* g : flushDoomed_) {
            GameObject* p = g->transform.parent_;
            // A marked parent goes as well, so just a living one needs its child list cleaned.
            if (p && !p->marked_) {
                auto& ch = p->transform.children_;
                ch.erase(std::remove(ch.begin(), ch.end(), g), ch.end());
            }
        }
        buried_ += flushDoomed_.size();
        // The queue holds bare pointers, which must be out before Bury can free what they point
        // to.
        startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(),
                                         [](Component* c) { return !c->owner_->inWorld_; }),
                          startQueue_.end());
    }
    flushing_ = false;
    // Freed in bulk: walking every list for each flush cost more than the frame's own work.
    if (buried_ > 64 && buried_ * 8 > objects_.size()) Bury();
}

// Frees what Flush has finished with. Flush calls it when more than 64 wait and they pass an
// eighth of objects_: among 1000 objects that is from 126 on, as 126 * 8 is 1008. Objects calls it
// whatever the number.
void World::Bury() const {
    // Put off while a phase loop or creation steps go through the lists by index, and while Flush
    // still works with bare pointers.
    if (buried_ == 0 || holdBury_ > 0 || flushing_) return;
    ++frees_;
    // Reads the owner through the component, so the phase lists must be cleaned before objects_
    // lets the owners go.
    auto gone = [](Component* c) { return !c->owner_->inWorld_ && c->owner_->marked_; };
    for (auto* list : {&physicsComponents_, &frameComponents_})
        list->erase(std::remove_if(list->begin(), list->end(), gone), list->end());
    drawables_.erase(std::remove_if(drawables_.begin(), drawables_.end(),
                                    [&](const DrawableEntry& e) { return gone(e.component); }),
                     drawables_.end());
    // The component and child lists of the dead keep their buffers for the next spawns.
    auto dead = [](const std::unique_ptr<GameObject>& o) { return o->marked_ && !o->inWorld_; };
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), dead), objects_.end());
    buried_ = 0;
}

void World::ReserveLists(GameObject& obj, size_t components, size_t children) {
    // Exactly: one block of the pool each, none while the lists fill.
    if (components) obj.components_.reserve(components);
    if (children) obj.transform.children_.reserve(children);
}

const std::vector<std::unique_ptr<GameObject>>& World::Objects() const {
    Bury();
    return objects_;
}

// ---------------------------------------------------------------------------------------------
// Lookups

void World::OnNameOrTagChanged(GameObject& obj, const std::string* oldName, const std::string* oldTag) {
    const std::string* newName = obj.name_;
    const std::string* newTag = obj.tag_;
    // The index has to let the object go under its old name and tag, so these are put back for the
    // removal.
    obj.name_ = oldName;
    obj.tag_ = oldTag;
    index_.Remove(obj);
    obj.name_ = newName;
    obj.tag_ = newTag;
    index_.Add(obj);
}

std::vector<GameObject*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    index_.FindAllWithTag(tag, out);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Delayed calls

void World::Invoke(Component& c, std::string_view method, float seconds) {
    // The method is looked up now, and the name goes along for the case that none is found;
    // RunDelayed then tries CallMethod. The handle lets a call lapse with its component.
    delayed_.ScheduleCall(time_.time, seconds, c.GetHandle(), c.Class().FindMethod(method), method);
}

void World::RunDelayed() {
    if (delayed_.Count() == 0) return;
    // Due calls are taken out before the first one runs, so a call may schedule others without
    // disturbing the loop. The buffer is handed back at the end to keep its room.
    std::vector<DelayedCalls::Call> due = std::move(dueBatch_);
    due.clear();
    delayed_.TakeDue(time_.time, due);
    for (auto& d : due) {
        // The name is taken out first: the call may schedule more, which may reuse its place.
        std::string missing = delayed_.TakeMissingName(d);
        Object* o = Resolve(d.target);
        if (!o) continue;  // dropped with its object
        if (d.isDestroy) {
            Destroy(static_cast<GameObject*>(o));
            continue;
        }
        auto* c = static_cast<Component*>(o);
        // A marked object still resolves until the flush, but is on its way out. Being inactive or
        // disabled does not stop a call here.
        if (c->owner_->marked_) continue;
        if (d.method) {
            d.method->call(c, ArgValue{});
        } else if (!CallMethod(*c, missing)) {
            Log("Invoke: " + c->Class().name + " has no method " + missing);
        }
    }
    due.clear();
    dueBatch_ = std::move(due);
}

// ---------------------------------------------------------------------------------------------
// The frame

void World::RunStarts() {
    if (startQueue_.empty()) return;
    // Start steps may queue more (spawns): those wait for the next round.
    std::vector<Component*> batch = std::move(startBatch_);
    batch.clear();
    batch.swap(startQueue_);
    for (Component* c : batch) {
        // Cleared before the tests: otherwise QueueStart would refuse a component that is passed
        // over here and becomes active later.
        c->startQueued_ = false;
        if (c->started_ || c->destroyed_ || !c->owner_->inWorld_) continue;
        if (!c->IsActiveAndEnabled()) continue;  // re-queued when it becomes active
        c->started_ = true;
        if (Hooks(c) & ClassInfo::kHookStart) c->OnStart();
    }
    batch.clear();
    if (startQueue_.empty()) startQueue_.swap(batch);  // both buffers stay warm
    startBatch_ = std::move(batch);
}

// One fixed step. Starts come first, so that OnPhysics finds its component started, and the flush
// comes after the physics world has stepped. Meanwhile time_.delta reads as fixedDelta; it is put
// back for the frame.
void World::PhysicsTick() {
    time_.inPhysics = true;
    float saved = time_.delta;
    time_.delta = time_.fixedDelta;
    RunStarts();
    ++holdBury_;
    // The count is taken once, so components added by these steps wait for the next tick and its
    // RunStarts. An index stays good when the list grows, and holdBury_ keeps entries from moving
    // up.
    for (size_t i = 0, n = physicsComponents_.size(); i < n; ++i) {
        Component* c = physicsComponents_[i];
        if (c->started_ && c->IsActiveAndEnabled()) c->OnPhysics();
    }
    --holdBury_;
    physics_->Step();
    Flush();
    ++time_.physicsTicks;
    time_.delta = saved;
    time_.inPhysics = false;
}

void World::FramePhase() {
    RunStarts();
    ++holdBury_;
    for (size_t i = 0, n = frameComponents_.size(); i < n; ++i) {
        Component* c = frameComponents_[i];
        if (c->started_ && c->IsActiveAndEnabled()) c->OnFrame();
    }
    --holdBury_;
    // Before the flush, so an object whose delayed destruction is due now is gone by the end of
    // this frame.
    RunDelayed();
    Flush();
}

void World::Step(const InputFrame& input, double realDelta) {
    // A pause of 2 seconds counts as 0.1, and a clock that went backwards as 0.
    double real = std::clamp(realDelta, 0.0, 0.1);
    input_ = input;
    // 1. Input
    events_->Process(input_);
    Flush();
    // 2. Physics
    double step = time_.fixedDelta;
    // With a step of 0.02, a frame of 0.05 at scale 1 runs two ticks and leaves 0.01 for the next.
    // At scale 2 a frame of 0.1 asks for ten, runs five and keeps a single step.
    accumulator_ += real * time_.scale;
    int ticks = 0;
    while (accumulator_ + 1e-9 >= step && ticks < 5) {
        PhysicsTick();
        accumulator_ -= step;
        ++ticks;
    }
    if (ticks == 5 && accumulator_ > step) accumulator_ = step;  // overloaded: drop the backlog
    // The 1e-9 above lets a tick run when rounding left the sum just short of a step, which can
    // take the rest slightly below zero.
    if (accumulator_ < 0) accumulator_ = 0;
    // 3. Frame
    time_.unscaledDelta = static_cast<float>(real);
    // At scale 0 the frame still runs, with delta 0 and time_.time standing still; the unscaled
    // values go on.
    time_.delta = static_cast<float>(real * time_.scale);
    time_.time += time_.delta;
    time_.unscaledTime += real;
    ++time_.frameCount;
    FramePhase();
    audio_->Update(time_.unscaledDelta);
    if (roomDue_) {
        roomDue_ = false;
        KeepRoom();
    }
    // After the frame: a requested scene change.
    if (pendingScene_ >= 0) {
        int idx = pendingScene_;
        // Cleared before the load, so a LoadScene from a step that runs during it is kept for the
        // next Step.
        pendingScene_ = -1;
        LoadSceneNow(idx);
    }
}

void World::StepPhysics(int n) {
    for (int i = 0; i < n; ++i) PhysicsTick();
}

void World::StepFrames(int n, double dt) {
    for (int i = 0; i < n; ++i) Step(input_, dt);
}

// Walks objects_ as it stands, which may still include flushed objects that Bury has not freed;
// the InScene test leaves out what is not in the scene.
uint64_t World::StateHash() const {
    StateHasher h;
    h.U64(static_cast<uint64_t>(time_.frameCount));
    for (uint64_t s : rng_.State()) h.U64(s);
    for (const auto& o : objects_) {
        if (!o->InScene()) continue;
        h.Text(o->Name());
        h.Text(o->Tag());
        // An object switched on under an inactive parent gives 1, a fully active one 3.
        h.U64((o->ActiveSelf() ? 1u : 0u) | (o->ActiveInHierarchy() ? 2u : 0u));
        const Vec3 p = o->transform.Position();
        h.Coord(p.x);
        h.Coord(p.y);
        h.Coord(p.z);
    }
    return h.Value();
}

// ---------------------------------------------------------------------------------------------
// Scenes

struct World::BuiltScene {
    SceneLimits limits;
    SceneFiles::Stamp stamp;
    uint64_t projectRevision = 0;
    GameObject* holder = nullptr;  // dormant; its children are the scene's roots
    // Owns the holder and all below it. The holder's plan points into these objects, so they stay
    // as long as the scene is to be copied.
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<std::pair<std::string, SceneFiles::Stamp>> includes;  // a changed one builds the scene again
};

void World::TearDownScene() {
    // Makes Spawn return null, so that the destroy steps of the old scene put nothing into the new
    // one.
    tearingDown_ = true;
    for (auto& o : objects_)
        if (!o->transform.parent_ && !o->surviving_ && !o->marked_) {
            MarkTree(*o);
            marked_.push_back(o.get());
        }
    Flush();
    tearingDown_ = false;
}

void World::LoadScene(int buildIndex) {
    // Just noted, so the steps of this frame finish on the old scene. A second request in the same
    // frame replaces the first, and a negative index cancels it.
    pendingScene_ = buildIndex;
}

void World::LoadSceneNow(int buildIndex) {
    // Tested before the teardown: a wrong index leaves the present scene running.
    if (buildIndex < 0 || buildIndex >= static_cast<int>(project_.scenes.size())) {
        Log("LoadScene: no scene with build index " + std::to_string(buildIndex));
        return;
    }
    TearDownScene();
    sceneIndex_ = buildIndex;
    ++sceneLoads_;
    roomDue_ = true;
    LoadSceneFile(project_.scenes[static_cast<size_t>(buildIndex)]);
}

void World::LoadSceneFile(const std::string& file) {
    namespace fs = std::filesystem;
    fs::path full = fs::path(file).is_absolute() ? fs::path(file) : fs::path(contentDir_) / file;
    const std::string key = full.string();
    const SceneFiles::Stamp stamp = SceneFiles::StampOf(full);
    auto built = builtScenes_.find(key);
    // An include that can no longer be looked at gives the empty stamp, which differs from the one
    // kept, so the scene is built again.
    auto includesUnchanged = [](const BuiltScene& scene) {
        for (const auto& [path, st] : scene.includes)
            if (!(SceneFiles::StampOf(path) == st)) return false;
        return true;
    };
    // Two unreadable files would have equal, empty stamps, so the empty one is tested apart and
    // forces a new build.
    if (built == builtScenes_.end() || !(built->second->stamp == stamp) || stamp == SceneFiles::Stamp{} ||
        built->second->projectRevision != projectRevision_ || !includesUnchanged(*built->second)) {
        if (built != builtScenes_.end()) builtScenes_.erase(built);
        const std::shared_ptr<const json> doc = SceneFiles::Parse(key, file, stamp);
        // Built once into dormant objects that each load copies, as a spawn copies a template;
        // only a scene that refers to objects of the one before is built afresh every time.
        auto scene = std::make_unique<BuiltScene>();
        scene->stamp = stamp;
        scene->projectRevision = projectRevision_;
        if (!BuildScene(*doc, file, scene.get())) {
            // False means that a reference reached a survivor. The dormant objects are dropped,
            // the second build goes straight into the world, and builtScenes_ gets no entry.
            BuildScene(*doc, file, nullptr);
            return;
        }
        built = builtScenes_.emplace(key, std::move(scene)).first;
    }
    MakeRoom(built->second->limits);
    // The holder is made as a template, so its plan is kept with it and loading the scene again
    // need not make a new one while the revision stands.
    const SpawnPlan& plan = PlanFor(*built->second->holder);
    std::vector<std::unique_ptr<GameObject>> objs = std::move(copyOut_);
    objs.clear();
    // Node 0 is the holder itself; starting at 1 leaves it out, and the objects directly under it
    // become roots.
    CopyNodes(plan, 1, objs);
    AttachTreeFrom(objs);
    copyOut_ = std::move(objs);
}

// Given a BuiltScene, fills it with dormant objects under a holder, or returns false if they refer
// to survivors. Given null, attaches the objects to the world at once.
bool World::BuildScene(const json& j, const std::string& file, BuiltScene* dormant) {
    std::vector<std::unique_ptr<GameObject>> objs;
    GameObject* holder = nullptr;
    const uint64_t templateRevision = templateTreeRevision_;
    if (dormant) {
        objs.push_back(NewObject(true));
        holder = objs.back().get();
        holder->name_ = &InternName(file);
    }
    SceneContext ctx(*this, objs, holder);
    ctx.file = file;
    const SceneLimits limits = SceneFiles::ReadHeader(ctx, j);
    ObjectBuilder builder(*this, ctx, dormant != nullptr);
    std::vector<std::pair<std::string, SceneFiles::Stamp>> includes;
    builder.SetInclude([&](const std::string& rel) -> std::shared_ptr<const json> {
        const std::filesystem::path full = std::filesystem::path(contentDir_) / rel;
        // Stamped before it is read: if the file changes in between, the older stamp is the one
        // kept, and the next load sees a difference.
        const SceneFiles::Stamp stamp = SceneFiles::StampOf(full);
        if (stamp == SceneFiles::Stamp{}) return nullptr;
        includes.emplace_back(full.string(), stamp);
        return SceneFiles::Parse(full.string(), rel, stamp);
    });
    {
        LoadContext::Scope s(ctx, "objects");
        const json& arr = j["objects"];
        for (size_t i = 0; i < arr.size(); ++i) {
            LoadContext::Scope si(ctx, i);
            const json& desc = arr[i];
            if (desc.is_object() && desc.contains("extends")) {
                LoadContext::Scope se(ctx, "extends");
                if (!desc["extends"].is_string()) ctx.Fail("expected a template name");
                std::string base = desc["extends"].get<std::string>();
                if (!templates_->Has(base)) ctx.Fail("no template named \"" + base + "\"");
                json over = desc;
                // The base is resolved here, so the merged description must not name it again.
                over.erase("extends");
                builder.BuildStructure(MergeTemplateJson(templates_->Merged(base, file), over, file), holder,
                                       objs, "GameObject");
            } else {
                builder.BuildStructure(desc, holder, objs, "GameObject");
            }
        }
    }
    // Comes after the structure of all the objects, so a field may refer to one further down the
    // file.
    builder.ApplyFields();
    if (!dormant) {
        MakeRoom(limits);
        AttachTree(std::move(objs));
        return true;
    }
    // The scene's objects are no templates: plans of the templates still hold.
    templateTreeRevision_ = templateRevision;
    if (ctx.usedSurvivors) return false;
    for (auto& o : objs) o->RefreshActive(false);
    dormant->holder = holder;
    // Moving the vector leaves the objects where they are, so holder and the parent links stay
    // good.
    dormant->objects = std::move(objs);
    dormant->limits = limits;
    dormant->includes = std::move(includes);
    return true;
}

void World::MakeRoom(const SceneLimits& limits) {
    // What the scene holds at its busiest has its room from the start: play does not grow lists.
    const size_t n = limits.objects;
    if (n) {
        // Reserving never shrinks a list, so a small scene after a large one keeps the room. A
        // limit of 500 makes room for 1000 entries in each phase list, 2000 handle slots and 62
        // delayed calls; 0 reserves nothing here.
        objects_.reserve(n);
        physicsComponents_.reserve(2 * n);
        frameComponents_.reserve(2 * n);
        drawables_.reserve(n);
        marked_.reserve(n);
        // marked_ and flushRoots_ trade places at every flush.
        flushRoots_.reserve(n);
        flushDoomed_.reserve(n);
        flushStack_.reserve(n);
        startBatch_.reserve(n);
        startQueue_.reserve(n);  // the two trade places at every start pass
        // An object and its components take a handle each when asked for.
        slots_.reserve(4 * n);
        freeSlots_.reserve(4 * n);
        for (const std::string& tag : project_.tags) index_.ReserveTag(&InternName(tag), n);
        index_.ReserveTag(&GameObject::DefaultTag(), n);  // the untagged
        delayed_.Reserve(n / 8);
        dueBatch_.reserve(n / 8);
    }
    if (limits.colliders) physics_->Reserve(limits.colliders);
    if (store_) store_->MakeRoom();
}

void World::KeepRoom() {
    index_.KeepRoom();
    log_.KeepRoom();
    BlockPool::KeepRoom();
}

}  // namespace hd
