#pragma once
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {

// A small state machine over clips. Parameters (bools and triggers) are set by game code;
// transitions move between states when their conditions hold. Once per frame: the first
// transition that applies fires ("any" transitions first, then those of the current state, each
// in data order), then the current state's clip advances by the frame delta times its speed.
class Animator : public Component {
public:
    struct Parameter {
        std::string name;
        bool trigger = false;       // a trigger stays set until a transition uses it
        bool defaultValue = false;  // bools only
    };
    struct Condition {
        std::string parameter;
        bool trigger = false;  // true: the trigger is set; false: the bool equals 'value'
        bool value = true;
    };
    struct State {
        std::string name;
        AnimationClip clip;
        float speed = 1;
    };
    struct Transition {
        std::string from;  // a state name, or "any"
        std::string to;
        std::vector<Condition> conditions;
        bool exitTime = false;  // also needs the current clip to have finished
    };

    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::string defaultState;  // empty: the first state
    std::vector<Transition> transitions;
    bool unscaledTime = false;  // advance on real time, also while the game is paused

    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    // Enters the state from its start, also when it is the current one.
    void Play(const std::string& stateName);

    // Empty before the first state is entered.
    const std::string& CurrentState() const;
    float StateTime() const { return player_.Time(); }

    void OnEnable() override;
    void OnFrame() override;

    static void Describe(ClassBuilder<Animator>& b);

private:
    struct Link {
        int from = -1;  // state index; kAny for "any"; -1: unusable (names did not resolve)
        int to = -1;
        std::vector<int> params;  // parameter index per condition
    };
    static constexpr int kAny = -2;

    void Build();
    int ParameterIndex(const std::string& name) const;
    int StateIndex(const std::string& name) const;
    bool Holds(size_t transition) const;
    void Enter(int state);
    void EnterDefault();
    void Warn(const std::string& what);

    std::vector<char> values_;  // per parameter
    std::vector<Link> links_;   // per transition
    size_t builtParameters_ = 0, builtStates_ = 0, builtTransitions_ = 0;
    bool built_ = false;
    int current_ = -1;
    ClipPlayer player_;
    std::unordered_set<std::string> warned_;
};

template <>
struct TypeOpsFor<Animator::Parameter> {
    static const TypeOps& Get();
};
template <>
struct TypeOpsFor<Animator::State> {
    static const TypeOps& Get();
};
template <>
struct TypeOpsFor<Animator::Transition> {
    static const TypeOps& Get();
};

}  // namespace hd
