/*
 * Parses controller JSON into a checked state machine and runs it for each Animator. FromJson
 * resolves parameter and state names to indices once, so the per-frame code compares integers.
 * Awake or SetController binds a controller and builds values_ and layers_ in the same order as
 * its parameter and layer lists; the setters write into values_. Update then advances the times,
 * completes blends, starts at most one transition per layer and finishes with ApplyPose. The
 * controller is shared and const, so whatever changes during play lives in values_ and layers_.
 */
#include "runtime/anim/Animator.h"

#include "runtime/content/JsonAsset.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"

namespace rt {

namespace {

// Lets a failed check store its reason and return in one statement; a null why just drops the
// text.
std::shared_ptr<AnimatorController> FailController(std::string* why, std::string what) {
    if (why) *why = std::move(what);
    return nullptr;
}

// The function-local static is built on first use, and Load and ClearCache both reach the same
// cache through it.
JsonAssetCache<AnimatorController>& ControllerCache() {
    static JsonAssetCache<AnimatorController> cache;
    return cache;
}

// A missing key and a value that is not a string both give an empty string, so callers only have
// to test for empty.
std::string Str(const Json& j, const char* key) {
    return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
}

} // namespace

// Returns the index that transitions and LayerState store, or -1 when no name matches exactly.
int AnimatorLayer::Find(std::string_view state) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == state) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// Stops at the first error and returns null, so no half-built controller gets out. The reading
// order matters: parameters come before layers, and a layer's states before its default and
// transitions, because each later part looks up the earlier ones by name.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& j, std::string* why) {
    if (!j.is_object()) return FailController(why, "a controller must be a JSON object");
    auto c = std::make_shared<AnimatorController>();
    if (j.contains("parameters")) {
        if (!j["parameters"].is_array()) return FailController(why, "parameters must be an array");
        for (const Json& p : j["parameters"]) {
            AnimatorParameter param;
            param.name = Str(p, "name");
            std::string type = Str(p, "type");
            if (param.name.empty()) return FailController(why, "a parameter needs a name");
            // FindParameter returns the first match, so a second parameter of the same name could
            // never be reached.
            if (c->FindParameter(param.name) >= 0)
                return FailController(why, "parameter '" + param.name + "' given twice");
            if (type == "int")
                param.type = AnimatorParameter::Type::Int;
            else if (type == "bool")
                param.type = AnimatorParameter::Type::Bool;
            else if (type == "trigger")
                param.type = AnimatorParameter::Type::Trigger;
            else
                return FailController(why,
                                      "parameter '" + param.name + "': type must be int, bool or trigger");
            // Booleans are stored as 1 or 0 because values of every parameter type share one int
            // vector.
            if (p.contains("default")) {
                const Json& d = p["default"];
                if (d.is_boolean())
                    param.defaultValue = d.get<bool>() ? 1 : 0;
                else if (d.is_number_integer())
                    param.defaultValue = d.get<int>();
                else
                    return FailController(why, "parameter '" + param.name +
                                                   "': default must be an integer or boolean");
            }
            c->parameters.push_back(std::move(param));
        }
    }
    // Requiring a layer here and a state in each layer below means a loaded controller always has
    // a valid state 0 to start in.
    if (!j.contains("layers") || !j["layers"].is_array() || j["layers"].empty())
        return FailController(why, "a controller needs at least one layer");
    for (const Json& lj : j["layers"]) {
        AnimatorLayer layer;
        layer.name = Str(lj, "name");
        if (!lj.contains("states") || !lj["states"].is_array() || lj["states"].empty())
            return FailController(why, "layer '" + layer.name + "' has no states");
        for (const Json& sj : lj["states"]) {
            AnimatorStateInfo st;
            st.name = Str(sj, "name");
            if (st.name.empty()) return FailController(why, "a state needs a name");
            // The check is per layer, so two layers may each have a state called "Idle".
            if (layer.Find(st.name) >= 0) return FailController(why, "state '" + st.name + "' given twice");
            std::string err;
            // A string is loaded as a content path and any other value is parsed in place under
            // the state's name. With no clip key the pointer stays null, which is allowed:
            // Normalized treats such a state as finished.
            if (sj.contains("clip") && sj["clip"].is_string()) {
                st.clip = AnimationClip::Load(sj["clip"].get<std::string>(), &err);
                if (!st.clip) return FailController(why, "state '" + st.name + "': " + err);
            } else if (sj.contains("clip")) {
                st.clip = AnimationClip::FromJson(sj["clip"], st.name, &err);
                if (!st.clip) return FailController(why, "state '" + st.name + "': " + err);
            }
            if (sj.contains("speed")) {
                if (!sj["speed"].is_number())
                    return FailController(why, "state '" + st.name + "': speed must be a number");
                st.speed = sj["speed"].get<float>();
            }
            layer.states.push_back(std::move(st));
        }
        std::string def = Str(lj, "default");
        // An absent or empty default picks the first state. A name that is not found gives -1 and
        // is rejected just below.
        layer.defaultState = def.empty() ? 0 : layer.Find(def);
        if (layer.defaultState < 0)
            return FailController(why, "layer '" + layer.name + "': no default state '" + def + "'");
        if (lj.contains("transitions")) {
            for (const Json& tj : lj["transitions"]) {
                AnimatorTransition t;
                std::string from = Str(tj, "from"), to = Str(tj, "to");
                // "Any" is matched before the lookup, so as a source it is always the wildcard,
                // even if a state has that name. As a target it is looked up like other names.
                t.from = from == "Any" ? -1 : layer.Find(from);
                t.to = layer.Find(to);
                std::string label = "transition " + from + " -> " + to;
                // A wildcard and a failed lookup both leave -1 in t.from, so the name has to be
                // tested again to tell them apart.
                if ((from != "Any" && t.from < 0) || t.to < 0)
                    return FailController(why, label + ": unknown state");
                if (tj.contains("exitTime")) {
                    if (!tj["exitTime"].is_number())
                        return FailController(why, label + ": exitTime must be a number");
                    t.exitTime = tj["exitTime"].get<float>();
                }
                if (tj.contains("duration")) {
                    if (!tj["duration"].is_number())
                        return FailController(why, label + ": duration must be a number");
                    // A negative duration becomes 0, which Take treats as an immediate switch.
                    t.duration = std::max(tj["duration"].get<float>(), 0.0f);
                }
                if (tj.contains("conditions")) {
                    for (const Json& cj : tj["conditions"]) {
                        AnimatorCondition cond;
                        std::string param = Str(cj, "param");
                        cond.param = c->FindParameter(param);
                        if (cond.param < 0)
                            return FailController(why, label + ": unknown parameter '" + param + "'");
                        auto type = c->parameters[cond.param].type;
                        std::string mode = Str(cj, "mode");
                        using M = AnimatorCondition::Mode;
                        if (mode.empty() || mode == "if")
                            cond.mode = M::If;
                        else if (mode == "ifNot")
                            cond.mode = M::IfNot;
                        else if (mode == "equals")
                            cond.mode = M::Equals;
                        else if (mode == "notEqual")
                            cond.mode = M::NotEqual;
                        else if (mode == "greater")
                            cond.mode = M::Greater;
                        else if (mode == "less")
                            cond.mode = M::Less;
                        else
                            return FailController(why, label + ": unknown condition mode '" + mode + "'");
                        // If and IfNot test for zero and work on ints as well as bools; the other
                        // modes compare against a number and are limited to ints. A trigger
                        // accepts only If, written out or left empty.
                        bool compare = cond.mode != M::If && cond.mode != M::IfNot;
                        if (type == AnimatorParameter::Type::Trigger && cond.mode != M::If)
                            return FailController(why, label + ": a trigger condition has no mode");
                        if (compare && type != AnimatorParameter::Type::Int)
                            return FailController(why, label + ": '" + mode + "' needs an int parameter");
                        if (compare) {
                            if (!cj.contains("value") || !cj["value"].is_number_integer())
                                return FailController(why, label + ": '" + mode + "' needs an integer value");
                            cond.value = cj["value"].get<int>();
                        }
                        t.conditions.push_back(cond);
                    }
                }
                // This tests whether an exit time was given, not its value, so an exitTime of 0
                // counts. Without this rule a transition with neither would fire as soon as its
                // source state was entered.
                if (t.conditions.empty() && !t.exitTime)
                    return FailController(why, label + ": needs conditions or an exit time");
                layer.transitions.push_back(std::move(t));
            }
        }
        c->layers.push_back(std::move(layer));
    }
    return c;
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(std::string_view assetPath,
                                                                   std::string* why) {
    return ControllerCache().Get(assetPath, why,
                                 [](const Json& j, std::string* err) { return FromJson(j, err); });
}

// Animators already bound keep their controller alive through their own shared pointer.
void AnimatorController::ClearCache() {
    ControllerCache().Clear();
}

// Rebinding drops all parameter values and layer progress. A null controller leaves both vectors
// empty, and Update then does nothing.
void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
    ctrl_ = std::move(c);
    values_.clear();
    layers_.clear();
    if (!ctrl_) return;
    // Triggers start at 0 whatever default the file gives, so none can fire before SetTrigger is
    // called.
    for (const auto& p : ctrl_->parameters)
        values_.push_back(p.type == AnimatorParameter::Type::Trigger ? 0 : p.defaultValue);
    for (const auto& l : ctrl_->layers) {
        LayerState ls;
        ls.current = l.defaultState;
        layers_.push_back(ls);
    }
}

// Gives an index valid for values_, or -1 with a warning when there is no controller, no such name
// or a different type. Setters then do nothing and getters return 0 or false.
int Animator::Param(std::string_view name, AnimatorParameter::Type type) const {
    int i = ctrl_ ? ctrl_->FindParameter(name) : -1;
    if (i < 0 || ctrl_->parameters[i].type != type) {
        Log::Warning("Animator on '" + object().name + "': no parameter '" + std::string(name) +
                     "' of that type");
        return -1;
    }
    return i;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (int i = Param(name, AnimatorParameter::Type::Int); i >= 0) values_[i] = value;
}
int Animator::GetInteger(std::string_view name) const {
    int i = Param(name, AnimatorParameter::Type::Int);
    return i >= 0 ? values_[i] : 0;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (int i = Param(name, AnimatorParameter::Type::Bool); i >= 0) values_[i] = value ? 1 : 0;
}
bool Animator::GetBool(std::string_view name) const {
    int i = Param(name, AnimatorParameter::Type::Bool);
    return i >= 0 && values_[i] != 0;
}
void Animator::SetTrigger(std::string_view name) {
    if (int i = Param(name, AnimatorParameter::Type::Trigger); i >= 0) values_[i] = 1;
}
void Animator::ResetTrigger(std::string_view name) {
    if (int i = Param(name, AnimatorParameter::Type::Trigger); i >= 0) values_[i] = 0;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    if (!ctrl_ || layer < 0 || layer >= layerCount()) return;
    const AnimatorLayer& l = ctrl_->layers[layer];
    int s = l.Find(state);
    if (s < 0) {
        Log::Warning("Animator on '" + object().name + "': no state '" + std::string(state) + "'");
        return;
    }
    LayerState& ls = layers_[layer];
    // Resetting the whole struct sets next to -1, which is what cancels a running blend.
    ls = LayerState{};
    ls.current = s;
    const auto& clip = l.states[s].clip;
    // Converts to seconds: 0.5 in a 2 second clip starts at 1. A state without a clip, or a time
    // that is not finite, starts at 0.
    ls.time = std::isfinite(normalizedTime) ? normalizedTime * (clip ? clip->length : 0) : 0;
}

// During a blend this is still the state being left; the name changes only when the blend
// completes. An invalid layer or no controller gives an empty string.
std::string Animator::GetCurrentStateName(int layer) const {
    if (!ctrl_ || layer < 0 || layer >= layerCount()) return {};
    return ctrl_->layers[layer].states[layers_[layer].current].name;
}

float Animator::GetCurrentNormalizedTime(int layer) const {
    if (!ctrl_ || layer < 0 || layer >= layerCount()) return 0;
    return Normalized(ctrl_->layers[layer], layers_[layer].current, layers_[layer].time);
}

bool Animator::IsInTransition(int layer) const {
    return ctrl_ && layer >= 0 && layer < layerCount() && layers_[layer].next >= 0;
}

// The result is not wrapped: 3 seconds into a 2 second clip is 1.5. A missing or zero-length clip
// counts as 1, so an exit time of up to 1 passes at once.
float Animator::Normalized(const AnimatorLayer& layer, int state, float time) const {
    const auto& clip = layer.states[state].clip;
    return clip && clip->length > 0 ? time / clip->length : 1.0f;
}

// The exit time and all conditions must hold together. Nothing is changed here, so a trigger stays
// raised when another condition fails.
bool Animator::Passes(const AnimatorTransition& t, const LayerState& ls, const AnimatorLayer& layer) const {
    if (t.exitTime && Normalized(layer, ls.current, ls.time) < *t.exitTime) return false;
    using M = AnimatorCondition::Mode;
    for (const AnimatorCondition& c : t.conditions) {
        int v = values_[c.param];
        bool ok = false;
        switch (c.mode) {
        case M::If:
            ok = v != 0;
            break;
        case M::IfNot:
            ok = v == 0;
            break;
        case M::Equals:
            ok = v == c.value;
            break;
        case M::NotEqual:
            ok = v != c.value;
            break;
        case M::Greater:
            ok = v > c.value;
            break;
        case M::Less:
            ok = v < c.value;
            break;
        }
        if (!ok) return false;
    }
    return true;
}

// Call only after Passes succeeds. Values are shared by all layers, so a trigger cleared here is
// no longer seen by layers handled later in the same Update.
void Animator::Take(const AnimatorTransition& t, LayerState& ls) {
    // A trigger is used up by the transition it fires.
    for (const AnimatorCondition& c : t.conditions)
        if (ctrl_->parameters[c.param].type == AnimatorParameter::Type::Trigger) values_[c.param] = 0;
    // Current is left alone while blending, so both states keep playing until Update promotes
    // next.
    if (t.duration > 0) {
        ls.next = t.to;
        ls.nextTime = 0;
        ls.blendElapsed = 0;
        ls.blendDuration = t.duration;
    } else {
        ls.current = t.to;
        ls.time = 0;
        ls.next = -1;
    }
}

// A controller set from code before Awake wins over the asset path. A failed load binds null,
// leaving the component idle after one warning.
void Animator::Awake() {
    if (!ctrl_ && !controller.empty()) {
        std::string why;
        auto c = AnimatorController::Load(controller.path, &why);
        if (!c) Log::Warning("Animator on '" + object().name + "': " + why);
        SetController(std::move(c));
    }
}

void Animator::Update() {
    if (!ctrl_) return;
    // This scale also applies to blends: at speed 2, a duration of 0.2 is over after 0.1 seconds
    // of engine time. A state's own speed affects only its clip time.
    float dt = engine().time().deltaTime * speed;
    for (std::size_t li = 0; li < layers_.size(); ++li) {
        const AnimatorLayer& layer = ctrl_->layers[li];
        LayerState& ls = layers_[li];
        ls.time += dt * layer.states[ls.current].speed;
        if (ls.next >= 0) {
            ls.nextTime += dt * layer.states[ls.next].speed;
            ls.blendElapsed += dt;
            // The incoming state keeps the time it gathered while blending, so its clip does not
            // jump back. With next cleared, the layer may start another transition in this same
            // Update.
            if (ls.blendElapsed >= ls.blendDuration) {
                ls.current = ls.next;
                ls.time = ls.nextTime;
                ls.next = -1;
            }
        }
        if (ls.next >= 0) continue; // no new transition while blending
        // List order is priority: the first transition that passes is taken and the rest wait for
        // a later Update.
        for (const AnimatorTransition& t : layer.transitions) {
            // A named source must be the current state. A wildcard is skipped when it leads to the
            // current state, otherwise it would restart that state for as long as its conditions
            // held.
            if (t.from >= 0 ? t.from != ls.current : t.to == ls.current) continue;
            if (Passes(t, ls, layer)) {
                Take(t, ls);
                break;
            }
        }
    }
    ApplyPose();
}

// Layers are applied in index order, which is what gives later ones the last word.
void Animator::ApplyPose() {
    for (std::size_t li = 0; li < layers_.size(); ++li) {
        const AnimatorLayer& layer = ctrl_->layers[li];
        const LayerState& ls = layers_[li];
        ClipSample samples[2];
        int n = 0;
        // Weight of the incoming state: 0.05 seconds into a 0.2 second blend gives 0.25, leaving
        // 0.75 for the current one. Outside a blend it is 0 and the single sample has full weight.
        float w =
            ls.next >= 0 && ls.blendDuration > 0 ? std::min(ls.blendElapsed / ls.blendDuration, 1.0f) : 0;
        // The raw clip pointers stay valid because ctrl_ owns the states; the pointer is null for
        // a state without a clip.
        samples[n++] = {layer.states[ls.current].clip.get(), ls.time, 1 - w};
        if (ls.next >= 0) samples[n++] = {layer.states[ls.next].clip.get(), ls.nextTime, w};
        ApplyClipSamples(object(), std::span<const ClipSample>(samples, n));
    }
}

RT_REGISTER_COMPONENT(Animator, "Animator") {
    t.Field("controller", &Animator::controller);
    t.Field("speed", &Animator::speed);
    t.Method("SetTrigger", &Animator::SetTrigger);
    t.Method("ResetTrigger", &Animator::ResetTrigger);
    // Reports layer 0 only, as an empty string while no controller is bound.
    t.Inspect([](const Animator& a, Json& out) { out["state"] = a.GetCurrentStateName(0); });
}

} // namespace rt
