// The per-frame walks over components of many types: calls in the order components were added
// whatever their types, each reaching the component's own override, however it was added.
#include "runtime/core/Engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using ::testing::ElementsAreArray;

constexpr float kFrame = 1.0f / 60.0f;

using Calls = std::vector<std::string>;

class Walker : public rt::Component {
public:
    Walker(Calls& calls, std::string name) : calls_(calls), name_(std::move(name)) {}
    void Update() override { Say("Update"); }
    void FixedUpdate() override { Say("FixedUpdate"); }
    void LateUpdate() override { Say("LateUpdate"); }
    void OnGUI() override { Say("OnGUI"); }

protected:
    void Say(const char* hook) { calls_.push_back(name_ + "." + hook); }

private:
    Calls& calls_;
    std::string name_;
};

// Overrides two of its base's hooks: those calls must reach it, the others its base.
class Special : public Walker {
public:
    using Walker::Walker;
    void Update() override { Say("SpecialUpdate"); }
    void OnGUI() override { Say("SpecialOnGUI"); }
};

// Only some of the hooks.
class Sparse : public rt::Component {
public:
    Sparse(Calls& calls, std::string name) : calls_(calls), name_(std::move(name)) {}
    void Update() override { calls_.push_back(name_ + ".Update"); }
    void LateUpdate() override { calls_.push_back(name_ + ".LateUpdate"); }

private:
    Calls& calls_;
    std::string name_;
};

struct Added {
    enum Kind { Typed, TypedSpecial, TypedSparse, RuntimeTyped, RuntimeTypedSpecial } kind;
    const char* name;
};

rt::Component* Add(rt::Engine& engine, Calls& calls, const Added& a) {
    rt::Object* o = engine.CreateObject(a.name);
    constexpr uint32_t kAll = rt::kHookUpdate | rt::kHookFixedUpdate | rt::kHookLateUpdate | rt::kHookGUI;
    switch (a.kind) {
    case Added::Typed:
        return o->AddComponent<Walker>(calls, a.name);
    case Added::TypedSpecial:
        return o->AddComponent<Special>(calls, a.name);
    case Added::TypedSparse:
        return o->AddComponent<Sparse>(calls, a.name);
    case Added::RuntimeTyped:
        return o->AddComponent(std::make_unique<Walker>(calls, a.name), "Walker", kAll);
    case Added::RuntimeTypedSpecial:
        return o->AddComponent(std::make_unique<Special>(calls, a.name), "Special", kAll);
    }
    return nullptr;
}

// What one frame must call, hook by hook in frame order, for the components listed.
Calls ExpectedFrame(const std::vector<Added>& added, bool fixedStep) {
    Calls out;
    auto each = [&](const char* hook) {
        const std::string h = hook;
        for (const Added& a : added) {
            const std::string n = a.name;
            const bool special = a.kind == Added::TypedSpecial || a.kind == Added::RuntimeTypedSpecial;
            if (a.kind == Added::TypedSparse) {
                if (h == "Update" || h == "LateUpdate") out.push_back(n + "." + h);
            } else if (special && (h == "Update" || h == "OnGUI")) {
                out.push_back(n + ".Special" + h);
            } else {
                out.push_back(n + "." + h);
            }
        }
    };
    if (fixedStep) each("FixedUpdate");
    each("Update");
    each("LateUpdate");
    each("OnGUI");
    return out;
}

TEST(HookWalkTest, MixedTypesAreCalledInTheOrderAddedAndReachTheirOwnOverrides) {
    Calls calls;
    rt::Engine engine;
    engine.time().fixedDeltaTime = kFrame; // one physics step a frame
    // Runs of one type, types alternating, and the same types added without their static type.
    std::vector<Added> added = {
        {Added::Typed, "a1"},        {Added::Typed, "a2"},        {Added::TypedSpecial, "s1"},
        {Added::Typed, "a3"},        {Added::RuntimeTyped, "r1"}, {Added::RuntimeTypedSpecial, "r2"},
        {Added::RuntimeTyped, "r3"}, {Added::TypedSparse, "p1"},  {Added::TypedSparse, "p2"},
        {Added::TypedSpecial, "s2"}, {Added::Typed, "a4"},
    };
    std::vector<rt::Component*> comps;
    for (const Added& a : added)
        comps.push_back(Add(engine, calls, a));

    engine.Tick(kFrame);
    EXPECT_THAT(calls, ElementsAreArray(ExpectedFrame(added, true)));

    // Removing from the middle of a run and adding after it rebuild the walks; order holds.
    calls.clear();
    engine.Destroy(&comps[1]->object()); // a2, inside the first run of Walkers
    engine.Destroy(&comps[5]->object()); // r2, between two runtime-typed Walkers
    engine.Tick(kFrame);
    calls.clear();
    added.erase(added.begin() + 5);
    added.erase(added.begin() + 1);
    for (const Added& a : std::vector<Added>{{Added::Typed, "a5"}, {Added::TypedSparse, "p3"}}) {
        Add(engine, calls, a);
        added.push_back(a);
    }
    engine.Tick(kFrame);
    EXPECT_THAT(calls, ElementsAreArray(ExpectedFrame(added, true)));
}

// Turns off the component it is given during its own Update.
class Switch : public rt::Component {
public:
    rt::Component* target = nullptr;
    void Update() override {
        if (target) target->SetEnabled(!target->enabled());
    }
};

TEST(HookWalkTest, AComponentOfAnotherTypeTurnedOffMidWalkIsSkippedInThatWalk) {
    Calls calls;
    rt::Engine engine;
    auto* w1 = Add(engine, calls, {Added::Typed, "w1"});
    auto* sw = engine.CreateObject("switch")->AddComponent<Switch>();
    Add(engine, calls, {Added::Typed, "w2"});
    auto* w3 = Add(engine, calls, {Added::RuntimeTyped, "w3"});
    engine.Tick(kFrame);
    auto count = [&](const char* call) { return std::count(calls.begin(), calls.end(), call); };

    calls.clear();
    sw->target = w3;
    engine.Tick(kFrame); // w3 goes off in the switch's Update, before its own turn
    EXPECT_EQ(count("w2.Update"), 1);
    EXPECT_EQ(count("w3.Update"), 0);
    EXPECT_EQ(count("w3.LateUpdate"), 0);

    calls.clear();
    sw->target = w1;
    engine.Tick(kFrame); // w1 goes off after its Update, before its LateUpdate
    EXPECT_EQ(count("w1.Update"), 1);
    EXPECT_EQ(count("w1.LateUpdate"), 0);
    EXPECT_EQ(count("w2.LateUpdate"), 1);
}

} // namespace
