#pragma once
// A state machine over clips. A controller file under content/ looks like
//
//   { "parameters": [ {"name": "stars", "type": "int", "default": 0}, {"name": "go", "type": "trigger"} ],
//     "layers": [ { "name": "Base", "default": "Idle",
//       "states": [ {"name": "Idle", "clip": "anim/idle.json", "speed": 1}, {"name": "Win", "clip": {...}} ],
//       "transitions": [ {"from": "Idle", "to": "Win", "exitTime": 0.5, "duration": 0.2,
//                         "conditions": [ {"param": "go"}, {"param": "stars", "mode": "greater", "value": 2}
//                         ]},
//                        {"from": "Any", "to": "Idle", "conditions": [ {"param": "stars", "mode": "equals",
//                        "value": 0} ]} ] } ] }
//
// A state's clip is a content path or an inline clip. A transition needs conditions, an exit time
// (normalized time of the state it leaves), or both; from "Any" it may leave every other state.
// Later layers override what earlier ones animate.
#include "runtime/anim/AnimationClip.h"
#include "runtime/content/Assets.h"
#include "runtime/core/Component.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

struct AnimatorParameter {
    enum class Type { Int, Bool, Trigger };
    std::string name;
    Type type = Type::Int;
    int defaultValue = 0;
};

struct AnimatorCondition {
    enum class Mode { If, IfNot, Equals, NotEqual, Greater, Less };
    int param = 0; // index into the controller's parameters
    Mode mode = Mode::If;
    int value = 0;
};

struct AnimatorTransition {
    int from = -1; // -1: any state
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    std::optional<float> exitTime;
    float duration = 0; // seconds of blending into the next state
};

struct AnimatorStateInfo {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;
    float speed = 1;
};

struct AnimatorLayer {
    std::string name;
    std::vector<AnimatorStateInfo> states;
    int defaultState = 0;
    std::vector<AnimatorTransition> transitions;
    int Find(std::string_view state) const;
};

class AnimatorController {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    static std::shared_ptr<const AnimatorController> Load(std::string_view assetPath,
                                                          std::string* why = nullptr);
    static std::shared_ptr<AnimatorController> FromJson(const Json& j, std::string* why);
    static void ClearCache();
    int FindParameter(std::string_view name) const;
};

class Animator : public Component {
public:
    AssetPath controller;
    float speed = 1; // scales every state; disabling the component freezes it

    void SetController(std::shared_ptr<const AnimatorController> c);
    const AnimatorController* runtimeController() const { return ctrl_.get(); }

    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    // Jumps to a state at a normalized time, cancelling any transition.
    void Play(std::string_view state, int layer = 0, float normalizedTime = 0);
    std::string GetCurrentStateName(int layer = 0) const;
    bool IsInState(std::string_view state, int layer = 0) const {
        return GetCurrentStateName(layer) == state;
    }
    float GetCurrentNormalizedTime(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;
    int layerCount() const { return static_cast<int>(layers_.size()); }

    void Awake() override;
    void Update() override;

private:
    struct LayerState {
        int current = 0;
        float time = 0; // seconds in the current state
        int next = -1;  // the state being blended in
        float nextTime = 0;
        float blendElapsed = 0;
        float blendDuration = 0;
    };
    int Param(std::string_view name, AnimatorParameter::Type type) const;
    bool Passes(const AnimatorTransition& t, const LayerState& ls, const AnimatorLayer& layer) const;
    void Take(const AnimatorTransition& t, LayerState& ls);
    float Normalized(const AnimatorLayer& layer, int state, float time) const;
    void ApplyPose();

    std::shared_ptr<const AnimatorController> ctrl_;
    std::vector<int> values_; // per parameter; triggers and bools are 0/1
    std::vector<LayerState> layers_;
};

} // namespace rt
