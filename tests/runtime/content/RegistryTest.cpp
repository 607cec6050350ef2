// Registering component types: generated registration functions, and registering again.
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks how component types enter a registry and how JSON numbers become operation arguments. Two
// classes are registered under one name, "R_Gauge"; each registration body yields a function,
// RegisterComponent_Gauge or RegisterComponent_Dial, which a test calls on a registry of its own,
// so no test sees another's types. One test follows a type from absent, to found, to added on an
// object. The next registers a second time and compares the entry and the log, and the last feeds
// number texts to ArgFromJson.
class Gauge : public rt::Component {
public:
    int level = 0;
    void Fill() { ++level; }
};

class Dial : public rt::Component {
public:
    int level = 0;
};

RT_REGISTER_COMPONENT(Gauge, "R_Gauge") {
    t.Field("level", &Gauge::level);
    t.Method("Fill", &Gauge::Fill);
}

// Another type claiming the same name, as a copy-pasted registration would.
RT_REGISTER_COMPONENT(Dial, "R_Gauge") {
    t.Field("level", &Dial::level);
}

TEST(Registry, NothingIsRegisteredUntilTheGeneratedFunctionRuns) {
    rt::Registry registry;
    EXPECT_EQ(registry.Find("R_Gauge"), nullptr);
    RegisterComponent_Gauge(registry);
    const rt::TypeInfo* t = registry.Find("R_Gauge");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(*t->cppType, typeid(Gauge));
    EXPECT_NE(t->FindField("level"), nullptr);
    EXPECT_NE(t->FindMethod("Fill"), nullptr);

    rt::Engine engine;
    rt::Object* o = engine.CreateObject("o");
    // The cast gives null if the registry built some other type, so the next check covers both
    // creation and type.
    auto* g = dynamic_cast<Gauge*>(registry.AddTo(*o, "R_Gauge"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->TypeName(), "R_Gauge");
}

TEST(Registry, RegisteringAgainKeepsTheFirstAndOnlyAnotherTypeIsAnError) {
    rt::Log::SetEcho(false);
    const struct {
        const char* name;
        void (*again)(rt::Registry&);
        bool error;
    } cases[] = {
        {"same type", &RegisterComponent_Gauge, false},
        {"another type", &RegisterComponent_Dial, true},
    };
    for (const auto& c : cases) {
        rt::Registry registry;
        RegisterComponent_Gauge(registry);
        const rt::TypeInfo* first = registry.Find("R_Gauge");
        // The log carries over from case to case; this mark limits the search below to what the
        // second registration wrote.
        const std::size_t logBefore = rt::Log::Count();
        c.again(registry);
        EXPECT_EQ(registry.Find("R_Gauge"), first) << c.name;
        EXPECT_EQ(*registry.Find("R_Gauge")->cppType, typeid(Gauge)) << c.name;
        // Both classes describe a field "level", so a second description appended to the entry
        // would make this 2.
        EXPECT_EQ(registry.Find("R_Gauge")->fields.size(), 1u) << c.name << ": described once";
        EXPECT_EQ(registry.Names().size(), 1u) << c.name;
        EXPECT_EQ(rt::Log::Contains("Error: Component type 'R_Gauge'", logBefore), c.error) << c.name;
    }
}

// An operation's argument comes from the driver or content: numbers beyond int or float range were
// converted without a check (undefined behaviour), or arrived as infinity.
TEST(RegistryArgs, NumbersBeyondTheArgumentsRangeAreRefused) {
    // Int cases straddle -2147483648, and 2.5 fails for its fraction while 7.0 passes as whole.
    // The largest float is about 3.4028e38, so 3e38 fits and 3.5e38 does not.
    const struct {
        const char* json;
        rt::ArgKind kind;
        bool ok;
    } cases[] = {
        {"1e300", rt::ArgKind::Int, false},        {"-1e300", rt::ArgKind::Int, false},
        {"3e9", rt::ArgKind::Int, false},          {"-2147483649.0", rt::ArgKind::Int, false},
        {"2.5", rt::ArgKind::Int, false},          {"7.0", rt::ArgKind::Int, true},
        {"-2147483648.0", rt::ArgKind::Int, true}, {"1e300", rt::ArgKind::Float, false},
        {"-1e39", rt::ArgKind::Float, false},      {"3.5e38", rt::ArgKind::Float, false},
        {"3e38", rt::ArgKind::Float, true},        {"2.5", rt::ArgKind::Float, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        rt::Arg out;
        std::string error;
        EXPECT_EQ(rt::ArgFromJson(rt::Json::parse(c.json), c.kind, out, error), c.ok) << error;
        EXPECT_EQ(error.empty(), c.ok);
    }
}

} // namespace
