/*
 * Loads a state machine from JSON and runs it on one ClipPlayer. The readers check each entry by
 * itself; Build then resolves the names between the lists into indices in links_ and sets up
 * values_, which holds bools and triggers alike. SetBool, Play, OnEnable and OnFrame call Build
 * before they use those indices. OnFrame picks at most one transition, uses up its triggers,
 * enters the target state, advances the clip and calls the passed events last, when the pose is
 * already written.
 */
#include "engine/anim/Animator.h"

#include <nlohmann/json.hpp>

#include "engine/anim/AnimJson.h"
#include "engine/data/LoadContext.h"
#include "engine/scene/World.h"

namespace hd {

using json = nlohmann::json;

namespace {

// Reserved: StateFrom refuses it as a state name, so in a transition's "from" it can't be mistaken
// for a state.
constexpr const char* kAnyState = "any";

template <class T>
void PlainCopy(void* dst, const void* src, const CopyContext&, const TypeOps&) {
    *static_cast<T*>(dst) = *static_cast<const T*>(src);
}

// One reader per type and a copy by plain assignment are enough, since these types hold their data
// by value.
template <class T>
TypeOps MakeOps(const char* name, void (*from)(void*, const json&, LoadContext&, const TypeOps&)) {
    TypeOps o;
    o.name = name;
    o.fromJson = from;
    o.copy = &PlainCopy<T>;
    return o;
}

void ParameterFrom(void* v, const json& j, LoadContext& ctx, const TypeOps&) {
    AnimJson::ExpectObject(j, ctx, {"name", "type", "default"}, "a parameter");
    Animator::Parameter p;
    p.name = AnimJson::Text(j, ctx, "name", true);
    std::string type = AnimJson::Text(j, ctx, "type", false);
    // A trigger starts unset, so a default is an error rather than silently ignored. A missing or
    // empty type means bool.
    if (type == "trigger") {
        p.trigger = true;
        if (j.contains("default")) {
            LoadContext::Scope s(ctx, "default");
            ctx.Fail("a trigger has no default");
        }
    } else if (type.empty() || type == "bool") {
        p.defaultValue = AnimJson::Flag(j, ctx, "default", false);
    } else {
        LoadContext::Scope s(ctx, "type");
        ctx.Fail("unknown parameter type \"" + type + "\" (bool or trigger)");
    }
    *static_cast<Animator::Parameter*>(v) = std::move(p);
}

void StateFrom(void* v, const json& j, LoadContext& ctx, const TypeOps&) {
    AnimJson::ExpectObject(j, ctx, {"name", "clip", "speed"}, "a state");
    Animator::State s;
    s.name = AnimJson::Text(j, ctx, "name", true);
    if (s.name.empty() || s.name == kAnyState) {
        LoadContext::Scope sc(ctx, "name");
        ctx.Fail("a state needs a name other than \"any\"");
    }
    // Zero is allowed and holds the clip still; a negative speed is refused, as ClipPlayer only
    // moves forward.
    s.speed = AnimJson::NonNegative(j, ctx, "speed", 1);
    // A state may go without a clip. It then has length 0 and counts as finished after its first
    // advance, so an exitTime transition can leave it on the next frame.
    if (auto it = j.find("clip"); it != j.end()) {
        LoadContext::Scope sc(ctx, "clip");
        const TypeOps& ops = TypeOpsFor<AnimationClip>::Get();
        ops.fromJson(&s.clip, *it, ctx, ops);
    }
    // The player's warnings quote the clip name, so an unnamed clip borrows the state's.
    if (s.clip.name.empty()) s.clip.name = s.name;
    *static_cast<Animator::State*>(v) = std::move(s);
}

Animator::Condition ConditionFrom(const json& j, LoadContext& ctx) {
    AnimJson::ExpectObject(j, ctx, {"trigger", "bool", "value"}, "a condition");
    Animator::Condition c;
    bool isTrigger = j.contains("trigger"), isBool = j.contains("bool");
    // Equal flags mean that both keys are present or neither is; both cases are refused.
    if (isTrigger == isBool) ctx.Fail("a condition names either a \"trigger\" or a \"bool\"");
    c.trigger = isTrigger;
    c.parameter = AnimJson::Text(j, ctx, isTrigger ? "trigger" : "bool", true);
    if (isTrigger && j.contains("value")) {
        LoadContext::Scope s(ctx, "value");
        ctx.Fail("a trigger condition has no value");
    }
    c.value = AnimJson::Flag(j, ctx, "value", true);
    return c;
}

// Checks the form only. Whether the states and parameters exist is found out in Build, which sees
// all the lists together and warns instead of failing the load.
void TransitionFrom(void* v, const json& j, LoadContext& ctx, const TypeOps&) {
    AnimJson::ExpectObject(j, ctx, {"from", "to", "conditions", "exitTime"}, "a transition");
    Animator::Transition t;
    t.from = AnimJson::Text(j, ctx, "from", true);
    t.to = AnimJson::Text(j, ctx, "to", true);
    if (t.to == kAnyState) {
        LoadContext::Scope s(ctx, "to");
        ctx.Fail("a transition goes to a named state, not \"any\"");
    }
    t.exitTime = AnimJson::Flag(j, ctx, "exitTime", false);
    if (auto it = j.find("conditions"); it != j.end()) {
        LoadContext::Scope s(ctx, "conditions");
        if (!it->is_array()) ctx.Fail("expected a list of conditions");
        for (size_t i = 0; i < it->size(); ++i) {
            LoadContext::Scope si(ctx, i);
            t.conditions.push_back(ConditionFrom((*it)[i], ctx));
        }
    }
    *static_cast<Animator::Transition*>(v) = std::move(t);
}

}  // namespace

const TypeOps& TypeOpsFor<Animator::Parameter>::Get() {
    static const TypeOps ops = MakeOps<Animator::Parameter>("animator parameter", &ParameterFrom);
    return ops;
}
const TypeOps& TypeOpsFor<Animator::State>::Get() {
    static const TypeOps ops = MakeOps<Animator::State>("animator state", &StateFrom);
    return ops;
}
const TypeOps& TypeOpsFor<Animator::Transition>::Get() {
    static const TypeOps ops = MakeOps<Animator::Transition>("animator transition", &TransitionFrom);
    return ops;
}

void Animator::Describe(ClassBuilder<Animator>& b) {
    b.Field("parameters", &Animator::parameters)
        .Field("states", &Animator::states)
        .Field("defaultState", &Animator::defaultState)
        .Field("transitions", &Animator::transitions)
        .Field("unscaledTime", &Animator::unscaledTime)
        .Method("SetTrigger", &Animator::SetTrigger)
        .Method("ResetTrigger", &Animator::ResetTrigger)
        .Method("Play", &Animator::Play);
}

// Names are resolved to indices once; code that edits the lists afterwards gets a rebuild.
void Animator::Build() {
    // The lists count as changed when their sizes differ from those of the last build.
    if (built_ && builtParameters_ == parameters.size() && builtStates_ == states.size() &&
        builtTransitions_ == transitions.size())
        return;
    // Values start over only when the parameter count changes; a rebuild for new states or
    // transitions keeps the bools and pending triggers.
    if (!built_ || builtParameters_ != parameters.size()) {
        values_.assign(parameters.size(), 0);
        for (size_t i = 0; i < parameters.size(); ++i)
            values_[i] = !parameters[i].trigger && parameters[i].defaultValue;
    }
    links_.assign(transitions.size(), Link{});
    for (size_t i = 0; i < transitions.size(); ++i) {
        const Transition& t = transitions[i];
        Link& l = links_[i];
        // kAny is -2, apart from the -1 of a failed lookup, so the checks on from compare with -1
        // and not with "below 0".
        int from = t.from == kAnyState ? kAny : StateIndex(t.from);
        int to = StateIndex(t.to);
        if (from == -1) Warn("a transition starts at an unknown state \"" + t.from + "\"");
        if (to < 0) Warn("a transition leads to an unknown state \"" + t.to + "\"");
        bool ok = from != -1 && to >= 0;
        for (const Condition& c : t.conditions) {
            int p = ParameterIndex(c.parameter);
            if (p < 0) {
                Warn("a transition uses an unknown parameter \"" + c.parameter + "\"");
                ok = false;
            }
            // Pushed even when it is -1, to keep params in step with the conditions. Such a link
            // is never evaluated, as its from and to stay -1.
            l.params.push_back(p);
        }
        if (ok) {
            l.from = from;
            l.to = to;
        }
    }
    if (!defaultState.empty() && StateIndex(defaultState) < 0)
        Warn("no state named \"" + defaultState + "\" to start in");
    // A state index past the end of a shortened list is dropped; OnFrame then enters the default
    // state.
    if (current_ >= static_cast<int>(states.size())) current_ = -1;
    builtParameters_ = parameters.size();
    builtStates_ = states.size();
    builtTransitions_ = transitions.size();
    built_ = true;
}

// The first match wins when names repeat; StateIndex works the same way.
int Animator::ParameterIndex(const std::string& name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int Animator::StateIndex(const std::string& name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Also sets and clears triggers, which share values_. Building first gives the value its slot, so
// one set before the first OnEnable is not overwritten by the defaults afterwards.
void Animator::SetBool(const std::string& name, bool value) {
    Build();
    int p = ParameterIndex(name);
    if (p < 0) return Warn("no parameter named \"" + name + "\"");
    values_[static_cast<size_t>(p)] = value;
}

// Being const, it can't build. Before the first build it answers from the declared default, and
// false for a trigger or an unknown name.
bool Animator::GetBool(const std::string& name) const {
    int p = ParameterIndex(name);
    if (p < 0) return false;
    if (static_cast<size_t>(p) < values_.size()) return values_[static_cast<size_t>(p)] != 0;
    return !parameters[static_cast<size_t>(p)].trigger && parameters[static_cast<size_t>(p)].defaultValue;
}

void Animator::SetTrigger(const std::string& name) {
    SetBool(name, true);
}
void Animator::ResetTrigger(const std::string& name) {
    SetBool(name, false);
}

// Skips conditions and exit time and leaves set triggers pending. An unknown name keeps the
// current state running.
void Animator::Play(const std::string& stateName) {
    Build();
    int s = StateIndex(stateName);
    if (s < 0) return Warn("no state named \"" + stateName + "\"");
    Enter(s);
}

const std::string& Animator::CurrentState() const {
    // Static because a reference is returned.
    static const std::string kNone;
    return current_ >= 0 && current_ < static_cast<int>(states.size())
               ? states[static_cast<size_t>(current_)].name
               : kNone;
}

// The index must be valid. Starting the player also clears its finished flag, so exitTime waits
// for the new clip.
void Animator::Enter(int state) {
    current_ = state;
    player_.Start(states[static_cast<size_t>(state)].clip, *this);
}

// Clearing current_ first leaves CurrentState empty when there are no states. An unknown default
// falls back to state 0.
void Animator::EnterDefault() {
    current_ = -1;
    if (states.empty()) return;
    int s = defaultState.empty() ? 0 : StateIndex(defaultState);
    Enter(s < 0 ? 0 : s);
}

// (Re)enabling starts over in the default state; parameters keep their values.
void Animator::OnEnable() {
    Build();
    EnterDefault();
}

// Needs a current Build, since links_ and values_ are indexed without a check.
bool Animator::Holds(size_t i) const {
    const Link& l = links_[i];
    // A usable link has a valid index for each of its conditions, so the lookups below rely on
    // this test.
    if (l.to < 0) return false;
    const Transition& t = transitions[i];
    bool usesTrigger = false;
    for (size_t k = 0; k < t.conditions.size(); ++k) {
        bool v = values_[static_cast<size_t>(l.params[k])] != 0;
        const Condition& c = t.conditions[k];
        // A trigger has to be set; a bool has to equal the wanted value, so value false with the
        // bool at true fails.
        if (c.trigger ? !v : v != c.value) return false;
        usesTrigger |= c.trigger;
    }
    // An "any" transition into the current state would restart it every frame while a bool
    // holds; only a trigger may restart it.
    if (l.from == kAny && l.to == current_ && !usesTrigger) return false;
    // Tested before this frame's advance, so a clip that ends in one frame lets its exitTime
    // transition fire in the next at the earliest.
    return !t.exitTime || player_.Finished();
}

void Animator::OnFrame() {
    Build();
    if (states.empty()) return;
    if (current_ < 0) EnterDefault();
    int fire = -1;
    // The "any" links go first, then those of the current state; the first that holds ends both
    // loops. Unusable links have from -1 and match neither pass, as current_ is at least 0 here.
    for (int pass = 0; pass < 2 && fire < 0; ++pass) {
        int from = pass == 0 ? kAny : current_;
        for (size_t i = 0; i < links_.size() && fire < 0; ++i)
            if (links_[i].from == from && Holds(i)) fire = static_cast<int>(i);
    }
    if (fire >= 0) {
        const Transition& t = transitions[static_cast<size_t>(fire)];
        // Only the fired transition's triggers are used up; others stay set for later frames.
        for (size_t k = 0; k < t.conditions.size(); ++k)
            if (t.conditions[k].trigger)
                values_[static_cast<size_t>(links_[static_cast<size_t>(fire)].params[k])] = 0;
        Enter(links_[static_cast<size_t>(fire)].to);
    }
    // Fetched after the transition, so a newly entered state already advances in this frame.
    const State& s = states[static_cast<size_t>(current_)];
    float dt = unscaledTime ? Time().unscaledDelta : Time().delta;
    PooledVector<Name> due;
    player_.Advance(s.clip, *this, dt * s.speed, due);
    // Comes last because an event method may call Play and so change current_ and restart the
    // player.
    player_.CallEvents(*this, due);
}

void Animator::Warn(const std::string& what) {
    if (!warned_.insert(what).second) return;
    Log("Animator on " + Owner().Path() + ": " + what);
}

}  // namespace hd
