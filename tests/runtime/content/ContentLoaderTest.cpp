// Building scenes and templates from content files, and cloning live objects.
#include "runtime/content/ContentLoader.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

using ::testing::ElementsAre;

// Exercises content loading: fixture JSON is prepared and built into scenes, templates and live
// objects are instantiated, and the results are looked up by path and compared. The small
// component types exist to be named by those files, and their registration blocks bind the fields
// that files may set. The fixture's SetUp has to register them before a test loads anything. Each
// test gets its own engine, but the content root and the loader's cache outlive a test, so both
// are reset around it. Awake results are recorded in unregistered members, which keeps them apart
// from loaded data.
class QuietLog : public ::testing::Environment {
public:
    void SetUp() override { rt::Log::SetEcho(false); }
};
// GoogleTest takes ownership of the environment, so the bare new needs no delete. Static
// initialization runs this before RUN_ALL_TESTS, which then calls SetUp once ahead of the first
// test.
[[maybe_unused]] const auto* const kQuietLog = ::testing::AddGlobalTestEnvironment(new QuietLog);

class Marker : public rt::Component {
public:
    int value = 0;
    // A count rather than a flag, so that a second Awake would show up as 2.
    int awakened = 0;
    void Awake() override { ++awakened; }
};

enum class Mood { Calm = 0, Wary = 1, Angry = 2 };

// The numeric, bool, enum and string members start at values that differ from the ones the scene
// test expects, so a field the loader skipped fails its check instead of passing by default.
class AllKinds : public rt::Component {
public:
    bool flag = false;
    int count = 0;
    uint8_t small = 0;
    int64_t big = 0;
    float ratio = 0;
    double precise = 0;
    Mood mood = Mood::Calm;
    std::string label;
    rt::Vec2 offset;
    rt::Vec3 where;
    rt::Color tint;
    rt::Color hexTint;
    rt::AssetPath icon;
    std::vector<int> steps;
    std::vector<rt::Vec2> path;
    std::vector<std::string> words;
    rt::Handle<rt::Object> target;
    rt::Handle<Marker> marker;
    std::vector<rt::Handle<rt::Object>> group;
    rt::Handle<rt::Object> none;
    rt::Handle<rt::Object> emptyRef;
    rt::TemplateRef spawn;
    float speed = 0;              // reached through a property
    rt::Handle<rt::Object> buddy; // reached through a property
};

// References of every shape, for templates and cloning.
class Link : public rt::Component {
public:
    std::string label;
    int weight = 0;
    rt::Handle<rt::Object> target;
    rt::Handle<Marker> marker;
    std::vector<rt::Handle<rt::Object>> others;
};

// Looks things up in Awake, to show what exists by then.
class Seeker : public rt::Component {
public:
    std::string lookFor;
    rt::Handle<Marker> marker;
    int awakened = 0;
    // -1 means the lookup found no object or no Marker. It can't be confused with a Marker left at
    // its default value of 0.
    int foundByPath = -1;
    // Holds what the handle pointed to while Awake ran. Reading the handle later would not show
    // whether it was already resolved at that moment.
    const Marker* markerAtAwake = nullptr;
    int markerValueAtAwake = -1;
    void Awake() override {
        ++awakened;
        // An empty path skips the search, so a Seeker that only uses its marker reference keeps
        // foundByPath at -1.
        if (rt::Object* o = lookFor.empty() ? nullptr : engine().Find(lookFor))
            if (auto* m = o->GetComponent<Marker>()) foundByPath = m->value;
        markerAtAwake = marker.get();
        if (marker) markerValueAtAwake = marker->value;
    }
};

// The macro provides RegisterComponent_Marker, which SetUp calls with the registry. The string is
// the type's registered name, and awakened is left unbound because it is a result, not content.
RT_REGISTER_COMPONENT(Marker, "T_Marker") {
    t.Field("value", &Marker::value);
}

RT_REGISTER_COMPONENT(AllKinds, "T_AllKinds") {
    t.Field("flag", &AllKinds::flag);
    t.Field("count", &AllKinds::count);
    t.Field("small", &AllKinds::small);
    t.Field("big", &AllKinds::big);
    t.Field("ratio", &AllKinds::ratio);
    t.Field("precise", &AllKinds::precise);
    t.Field("mood", &AllKinds::mood);
    t.Field("label", &AllKinds::label);
    t.Field("offset", &AllKinds::offset);
    t.Field("where", &AllKinds::where);
    t.Field("tint", &AllKinds::tint);
    t.Field("hexTint", &AllKinds::hexTint);
    t.Field("icon", &AllKinds::icon);
    t.Field("steps", &AllKinds::steps);
    t.Field("path", &AllKinds::path);
    t.Field("words", &AllKinds::words);
    t.Field("target", &AllKinds::target);
    t.Field("marker", &AllKinds::marker);
    t.Field("group", &AllKinds::group);
    t.Field("none", &AllKinds::none);
    t.Field("emptyRef", &AllKinds::emptyRef);
    t.Field("spawn", &AllKinds::spawn);
    // Bound by a getter and a setter instead of a member pointer, so loading has to go through the
    // setter for the value to arrive.
    t.Property<float>(
        "speed", [](const AllKinds& k) { return k.speed; }, [](AllKinds& k, float v) { k.speed = v; });
    // A reference behind a property offers no member address to write to, so the resolved handle
    // must be delivered through this setter.
    t.Property<rt::Handle<rt::Object>>(
        "buddy", [](const AllKinds& k) { return k.buddy; },
        [](AllKinds& k, rt::Handle<rt::Object> v) { k.buddy = v; });
}

RT_REGISTER_COMPONENT(Link, "T_Link") {
    t.Field("label", &Link::label);
    t.Field("weight", &Link::weight);
    t.Field("target", &Link::target);
    t.Field("marker", &Link::marker);
    t.Field("others", &Link::others);
}

// Only the two inputs are bound. What Awake records stays unregistered, so a clone's results are
// expected to come from its own Awake and not from copied fields.
RT_REGISTER_COMPONENT(Seeker, "T_Seeker") {
    t.Field("lookFor", &Seeker::lookFor);
    t.Field("marker", &Seeker::marker);
}

// Compares each axis with an absolute tolerance of 1e-4, which absorbs rounding from composed
// transforms: for x = 1, 1.00005 matches and 1.001 does not.
MATCHER_P3(IsVec3, x, y, z, "") {
    return std::abs(arg.x - x) < 1e-4f && std::abs(arg.y - y) < 1e-4f && std::abs(arg.z - z) < 1e-4f;
}

// Content comes from this test's fixtures folder; the cache is keyed by relative path, so it is
// emptied whenever the root changes.
class ContentTest : public ::testing::Test {
protected:
    // Runs before each test, so the same four types are registered repeatedly in the registry that
    // Get() returns. Registering a type again must therefore stay harmless.
    void SetUp() override {
        RegisterComponent_Marker(rt::Registry::Get());
        RegisterComponent_AllKinds(rt::Registry::Get());
        RegisterComponent_Link(rt::Registry::Get());
        RegisterComponent_Seeker(rt::Registry::Get());
        // Must be read before the root is replaced, or TearDown would "restore" the fixtures
        // folder.
        savedRoot_ = rt::ContentRoot();
        rt::SetContentRoot(std::filesystem::path(QR_TEST_FIXTURES) / "fixtures");
        rt::ContentLoader::ClearCache();
    }
    // engine_ is a member of the fixture, so its objects still exist here and are destroyed only
    // after the root has been put back.
    void TearDown() override {
        rt::SetContentRoot(savedRoot_);
        rt::ContentLoader::ClearCache();
    }

    // Prepare reads the file and Build creates the objects, returning the file's roots. A failed
    // Prepare is reported with ADD_FAILURE, which does not end the test, so callers carry on with
    // an empty list and must check a looked-up object before using it.
    std::vector<rt::Object*> Load(std::string_view file) {
        auto pf = rt::ContentLoader::Prepare(file);
        if (!pf) {
            ADD_FAILURE() << file << " did not load: " << rt::ContentLoader::LastError();
            return {};
        }
        return rt::ContentLoader::Build(*pf);
    }

    // By path from a root, inactive objects included (the engine's Find skips them).
    rt::Object* At(std::string_view path) const {
        // "Level/Panel/Gauge" splits at index 5: the root must be named "Level", and FindChild
        // gets "Panel/Gauge". Without a slash, the npos length makes substr return the whole path.
        // If a root matches but lacks the child, the search goes on to later roots, since root
        // names may repeat.
        auto slash = path.find('/');
        for (rt::Object* r : engine_.roots()) {
            if (r->name != path.substr(0, slash)) continue;
            if (slash == std::string_view::npos) return r;
            if (rt::Object* o = r->FindChild(path.substr(slash + 1))) return o;
        }
        return nullptr;
    }

    // Null covers both a missing object and a missing component, so a single ASSERT_NE at the call
    // site is enough.
    template <class T> T* Get(std::string_view path) const {
        rt::Object* o = At(path);
        return o ? o->GetComponent<T>() : nullptr;
    }

    // A null entry becomes "<null>", so a bad list fails as a readable mismatch instead of
    // crashing the test.
    static std::vector<std::string> Names(const std::vector<rt::Object*>& objs) {
        std::vector<std::string> out;
        for (auto* o : objs)
            out.push_back(o ? o->Path() : "<null>");
        return out;
    }

    // Load and rt::Instantiate are not handed an engine, yet the tests expect their objects among
    // this one's roots.
    rt::Engine engine_;
    std::filesystem::path savedRoot_;
};

TEST_F(ContentTest, SceneBuildsNestedObjectsWithObjectProperties) {
    auto roots = Load("scenes/world.json");
    ASSERT_THAT(Names(roots), ElementsAre("Level", "Goal"));
    // The list returned by Build and the engine's own root list must agree, in the same order.
    EXPECT_THAT(Names(engine_.roots()), ElementsAre("Level", "Goal"));

    rt::Object* level = At("Level");
    EXPECT_EQ(level->tag, "Root");
    EXPECT_EQ(level->layer, 3);
    EXPECT_THAT(level->transform().localPosition(), IsVec3(1, 2, 0));
    EXPECT_NEAR(level->transform().localEulerZ(), 90.0f, 1e-3f);
    EXPECT_THAT(level->transform().localScale(), IsVec3(2, 2, 2));

    rt::Object* panel = At("Level/Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(&panel->transform().parent()->object(), level);
    EXPECT_THAT(panel->transform().localPosition(), IsVec3(1, 0, 0.5f));
    EXPECT_THAT(panel->transform().localScale(), IsVec3(1, 3, 1)) << "a two-entry scale keeps z at 1";
    EXPECT_EQ(panel->childCount(), 2);
    EXPECT_NE(At("Level/Panel/Gauge"), nullptr);
    EXPECT_NE(At("Level/Panel/Beacon"), nullptr);

    rt::Object* goal = At("Goal");
    EXPECT_FALSE(goal->activeSelf());
    ASSERT_NE(goal->GetComponent<Marker>(), nullptr);
    EXPECT_FALSE(goal->GetComponent<Marker>()->enabled());
    EXPECT_EQ(goal->GetComponent<Marker>()->awakened, 0) << "components of inactive objects stay asleep";
}

TEST_F(ContentTest, SceneReadsEveryFieldKind) {
    Load("scenes/world.json");
    AllKinds* k = Get<AllKinds>("Level/Panel/Gauge");
    ASSERT_NE(k, nullptr);
    EXPECT_TRUE(k->flag);
    EXPECT_EQ(k->count, -12);
    // 200 lies above 127, so it would come out negative if it passed through a signed byte.
    EXPECT_EQ(k->small, 200);
    // Needs more than 32 bits: truncated to 32, it would read 705032704.
    EXPECT_EQ(k->big, 5000000000LL);
    EXPECT_FLOAT_EQ(k->ratio, 0.25f);
    // Fails if the number passes through a float on the way, because 0.1f widened to double is
    // about 0.1000000015, far outside the few units in the last place allowed here.
    EXPECT_DOUBLE_EQ(k->precise, 0.1);
    EXPECT_EQ(k->mood, Mood::Angry);
    EXPECT_EQ(k->label, "gauge");
    EXPECT_EQ(k->offset, rt::Vec2(1.5f, -2));
    EXPECT_EQ(k->where, rt::Vec3(1, 2, 3));
    EXPECT_EQ(k->tint, rt::Color(0.5f, 0.25f, 0, 1)) << "three components mean opaque";
    // A hex channel is its byte divided by 255, so an alpha byte of 128 gives about 0.502 and not
    // 0.5.
    EXPECT_EQ(k->hexTint, rt::Color(1, 0, 0, 128.0f / 255.0f));
    EXPECT_EQ(k->icon.path, "data/note.txt");
    EXPECT_THAT(k->steps, ElementsAre(3, 1, 2));
    EXPECT_THAT(k->path, ElementsAre(rt::Vec2(0, 0), rt::Vec2(1, 1)));
    EXPECT_THAT(k->words, ElementsAre("a", "b"));
    EXPECT_EQ(k->spawn.asset.path, "templates/crate.json");
    EXPECT_FLOAT_EQ(k->speed, 7.5f);
}

TEST_F(ContentTest, ReferencesResolveOnceEveryObjectOfTheFileExists) {
    Load("scenes/world.json");
    AllKinds* k = Get<AllKinds>("Level/Panel/Gauge");
    ASSERT_NE(k, nullptr);
    // "Goal" is the last root and inactive; "Beacon" is a later sibling.
    EXPECT_EQ(k->target.get(), At("Goal"));
    EXPECT_EQ(k->marker.get(), Get<Marker>("Level/Panel/Beacon"));
    ASSERT_EQ(k->group.size(), 3u);
    EXPECT_EQ(k->group[0].get(), At("Goal"));
    EXPECT_EQ(k->group[1].get(), At("Level"));
    EXPECT_EQ(k->group[2].get(), At("Level/Panel"));
    EXPECT_EQ(k->buddy.get(), At("Level/Panel/Beacon")) << "a reference set through a property";
    EXPECT_FALSE(k->none);
    EXPECT_FALSE(k->emptyRef);
}

TEST_F(ContentTest, TemplateInstancesAreIndependentCopies) {
    const rt::TemplateRef crate{{"templates/crate.json"}};
    rt::Object* a = rt::Instantiate(crate);
    rt::Object* b = rt::Instantiate(crate, rt::Vec3{0, -1, 0});
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a, b);
    EXPECT_EQ(a->name, "Crate");
    EXPECT_EQ(b->name, "Crate");
    EXPECT_EQ(a->tag, "Box");
    EXPECT_THAT(a->transform().position(), IsVec3(4, 5, 0)) << "no position given: the template's own";
    EXPECT_THAT(b->transform().position(), IsVec3(0, -1, 0));
    // The Lid sits one unit above its root: with the root placed at (0, -1, 0), it lands on the
    // origin.
    EXPECT_THAT(b->FindChild("Lid")->transform().position(), IsVec3(0, 0, 0))
        << "children move with the root";

    // Each copy's references stay inside that copy.
    for (rt::Object* inst : {a, b}) {
        Link* link = inst->GetComponent<Link>();
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->target.get(), inst->FindChild("Lid"));
        EXPECT_EQ(link->marker.get(), inst->FindChild("Lid")->GetComponent<Marker>());
        EXPECT_EQ(link->label, "crate");
    }
    // Changing one copy must not show in the other, whose Marker keeps the template's 3.
    a->GetComponent<Marker>()->value = 99;
    EXPECT_EQ(b->GetComponent<Marker>()->value, 3);
    // Removes one copy to show that the other's reference does not depend on it. The pointer a is
    // dead from here on, and b is the only root left, which the count below relies on.
    engine_.DestroyImmediate(a);
    ASSERT_EQ(engine_.roots().size(), 1u);
    EXPECT_EQ(b->GetComponent<Link>()->target.get(), b->FindChild("Lid"));

    rt::Object* under = rt::Instantiate(crate, std::nullopt, std::nullopt, &b->transform());
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->transform().parent(), &b->transform());
    EXPECT_EQ(under->Path(), "Crate/Crate");
}

// A scene file and a missing file both give null, and the empty root list shows that no half-built
// object is left behind.
TEST_F(ContentTest, InstantiatingASceneAsATemplateBuildsNothing) {
    EXPECT_EQ(rt::Instantiate(rt::TemplateRef{{"scenes/yard.json"}}), nullptr);
    EXPECT_EQ(rt::Instantiate(rt::TemplateRef{{"templates/none.json"}}), nullptr);
    EXPECT_TRUE(engine_.roots().empty());
}

TEST_F(ContentTest, NestedTemplateInstancesTakeOverrides) {
    Load("scenes/yard.json");
    ASSERT_THAT(Names(engine_.roots()), ElementsAre("Yard", "Watcher"));
    rt::Object* yard = At("Yard");
    ASSERT_EQ(yard->childCount(), 4);

    // Plain instance: the template as written.
    rt::Object* plain = At("Yard/Crate");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->tag, "Box");
    EXPECT_THAT(plain->transform().localPosition(), IsVec3(4, 5, 0));

    // Overridden name, tag, position and one field; the rest of the component is the template's.
    rt::Object* big = At("Yard/BigCrate");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->tag, "Heavy");
    EXPECT_THAT(big->transform().localPosition(), IsVec3(9, 0, 0));
    ASSERT_EQ(big->GetComponents<Link>().size(), 1u)
        << "a listed component overrides the template's, not adds";
    Link* bigLink = big->GetComponent<Link>();
    EXPECT_EQ(bigLink->weight, 40);
    EXPECT_EQ(bigLink->label, "crate");
    EXPECT_EQ(bigLink->target.get(), At("Yard/BigCrate/Lid")) << "each instance refers to its own Lid";
    EXPECT_EQ(plain->GetComponent<Link>()->target.get(), At("Yard/Crate/Lid"));
    EXPECT_EQ(plain->GetComponent<Link>()->weight, 2);

    // A template holding another template's instance, plus a child added by the scene.
    rt::Object* stack = At("Yard/Stack");
    ASSERT_NE(stack, nullptr);
    EXPECT_THAT(stack->transform().localPosition(), IsVec3(-3, 0, 0));
    ASSERT_EQ(stack->childCount(), 2);
    // Children from the template come first, and the one added by the scene follows them.
    EXPECT_EQ(stack->GetChild(0)->name, "Top");
    EXPECT_EQ(stack->GetChild(1)->name, "Extra");
    EXPECT_THAT(At("Yard/Stack/Top")->transform().localPosition(), IsVec3(0, 2, 0));
    ASSERT_EQ(At("Yard/Stack/Top")->GetComponents<Marker>().size(), 1u);
    EXPECT_EQ(Get<Marker>("Yard/Stack/Top")->value, 5);
    EXPECT_EQ(stack->GetComponent<Link>()->target.get(), At("Yard/Stack/Top/Lid"));

    // An inactive template root switched on by the instance.
    rt::Object* woken = At("Yard/Awake");
    ASSERT_NE(woken, nullptr);
    EXPECT_TRUE(woken->activeSelf());
    // Exactly 1: 0 would mean the root was switched on without waking its component, and 2 that it
    // was woken twice.
    EXPECT_EQ(woken->GetComponent<Marker>()->awakened, 1);

    // Scene references reach into instances through their overridden names.
    Link* watcher = Get<Link>("Watcher");
    ASSERT_NE(watcher, nullptr);
    EXPECT_EQ(watcher->target.get(), At("Yard/BigCrate/Lid"));
    EXPECT_EQ(watcher->marker.get(), Get<Marker>("Yard/Stack/Top"));
}

// Outside(Marker 9)   Rig(Link -> Arm, Arm's second Marker, [Rig, Outside, Arm])
//                       Arm(Marker 1, Marker 2, Link -> Rig, Outside's Marker)   (inactive)
struct Rig {
    // Borrowed pointers: the engine creates and holds these objects, so they are valid only as
    // long as it keeps them.
    rt::Object* outside;
    rt::Object* rig;
    rt::Object* arm;
    Marker* armSecond;
};

// Builds the graph drawn above. Handles are made from live pointers, so an object or component
// must exist before a Link can refer to it, which is why the root's Link is filled in last.
Rig MakeRig(rt::Engine& engine) {
    Rig r{};
    r.outside = engine.CreateObject("Outside");
    r.outside->AddComponent<Marker>()->value = 9;
    r.rig = engine.CreateObject("Rig");
    r.rig->tag = "Machine";
    r.rig->layer = 5;
    r.rig->transform().SetPosition({1, 2, 0});
    r.arm = engine.CreateObject("Arm", &r.rig->transform());
    r.arm->transform().SetLocalPosition({0, 1, 0});
    r.arm->AddComponent<Marker>()->value = 1;
    r.armSecond = r.arm->AddComponent<Marker>();
    r.armSecond->value = 2;
    // Differs from the first Marker in enabled state as well as value, so a clone that mixes up
    // the two, or forgets the state, is caught.
    r.armSecond->SetEnabled(false);
    auto* armLink = r.arm->AddComponent<Link>();
    armLink->target = rt::Handle<rt::Object>(r.rig);
    armLink->marker = rt::Handle<Marker>(r.outside->GetComponent<Marker>());
    r.arm->SetActive(false);
    auto* link = r.rig->AddComponent<Link>();
    link->label = "rig";
    link->weight = 3;
    link->target = rt::Handle<rt::Object>(r.arm);
    link->marker = rt::Handle<Marker>(r.armSecond);
    // Mixes inside, outside and inside again, so remapping has to be decided for each element and
    // not once for the whole list.
    link->others = {rt::Handle<rt::Object>(r.rig), rt::Handle<rt::Object>(r.outside),
                    rt::Handle<rt::Object>(r.arm)};
    return r;
}

TEST_F(ContentTest, CloneRemapsReferencesInsideAndKeepsThoseOutside) {
    Rig r = MakeRig(engine_);
    rt::Object* copy = rt::Instantiate(*r.rig);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, r.rig);
    rt::Object* copyArm = copy->FindChild("Arm");
    ASSERT_NE(copyArm, nullptr);
    ASSERT_NE(copyArm, r.arm);

    EXPECT_EQ(copy->name, "Rig");
    EXPECT_EQ(copy->tag, "Machine");
    EXPECT_EQ(copy->layer, 5);
    EXPECT_FALSE(copyArm->activeSelf());
    EXPECT_THAT(copy->transform().position(), IsVec3(1, 2, 0));
    EXPECT_THAT(copyArm->transform().localPosition(), IsVec3(0, 1, 0));

    Link* link = copy->GetComponent<Link>();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->label, "rig");
    EXPECT_EQ(link->weight, 3);
    EXPECT_EQ(link->target.get(), copyArm);
    // Component order is part of what a clone keeps: index 1 here must correspond to armSecond in
    // the original.
    auto copyMarkers = copyArm->GetComponents<Marker>();
    ASSERT_EQ(copyMarkers.size(), 2u);
    EXPECT_EQ(copyMarkers[0]->value, 1);
    EXPECT_EQ(copyMarkers[1]->value, 2);
    EXPECT_FALSE(copyMarkers[1]->enabled());
    EXPECT_EQ(link->marker.get(), copyMarkers[1]) << "the same one of several components of that type";
    ASSERT_EQ(link->others.size(), 3u);
    EXPECT_EQ(link->others[0].get(), copy);
    EXPECT_EQ(link->others[1].get(), r.outside);
    EXPECT_EQ(link->others[2].get(), copyArm);

    Link* armLink = copyArm->GetComponent<Link>();
    ASSERT_NE(armLink, nullptr);
    EXPECT_EQ(armLink->target.get(), copy) << "a child's reference to the cloned root";
    EXPECT_EQ(armLink->marker.get(), r.outside->GetComponent<Marker>());

    // The original is untouched.
    Link* orig = r.rig->GetComponent<Link>();
    EXPECT_EQ(orig->target.get(), r.arm);
    EXPECT_EQ(orig->marker.get(), r.armSecond);
    EXPECT_EQ(orig->others[0].get(), r.rig);
}

TEST_F(ContentTest, ClonePlacement) {
    Rig r = MakeRig(engine_);
    rt::Object* parent = engine_.CreateObject("Shelf");
    parent->transform().SetPosition({10, 0, 0});

    rt::Object* placed = rt::Instantiate(*r.rig, rt::Vec3{5, 5, 0}, rt::Quat::FromEulerZ(90));
    EXPECT_THAT(placed->transform().position(), IsVec3(5, 5, 0));
    EXPECT_NEAR(placed->transform().eulerZ(), 90.0f, 1e-3f);

    // With the parent at (10, 0, 0), keeping world position (1, 2, 0) means the copy's local
    // position becomes (-9, 2, 0).
    rt::Object* kept = rt::Instantiate(*r.rig, std::nullopt, std::nullopt, &parent->transform());
    EXPECT_EQ(kept->Path(), "Shelf/Rig");
    EXPECT_THAT(kept->transform().position(), IsVec3(1, 2, 0)) << "the original's world position";

    // Into its own subtree: the copy holds the original's children once, not itself.
    rt::Object* inside = rt::Instantiate(*r.rig, std::nullopt, std::nullopt, &r.rig->transform());
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(r.rig->childCount(), 2);
    ASSERT_EQ(inside->childCount(), 1);
    EXPECT_EQ(inside->GetChild(0)->name, "Arm");
    EXPECT_EQ(inside->GetComponent<Link>()->target.get(), inside->GetChild(0));

    // This second rig shares its object names with the first, so the checks use the returned
    // pointers, not paths.
    Rig r2 = MakeRig(engine_);
    rt::Object* deep = rt::Instantiate(*r2.rig, std::nullopt, std::nullopt, &r2.arm->transform());
    ASSERT_NE(deep, nullptr);
    ASSERT_EQ(r2.arm->childCount(), 1);
    ASSERT_EQ(deep->childCount(), 1);
    EXPECT_EQ(deep->GetChild(0)->childCount(), 0) << "the copy under Arm is not copied into the copy of Arm";
}

// Awake runs after the whole file (or copy) exists with its fields and references set.
TEST_F(ContentTest, AwakeSeesTheFinishedObjects) {
    Load("scenes/seekers.json");
    Seeker* s = Get<Seeker>("Group/Seeker");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->awakened, 1);
    EXPECT_EQ(s->foundByPath, 42) << "a later sibling found by path in Awake, with its fields";
    EXPECT_EQ(s->markerAtAwake, Get<Marker>("Group/Later"));
    EXPECT_EQ(s->markerValueAtAwake, 42);

    rt::Object* pair = rt::Instantiate(rt::TemplateRef{{"templates/seeker.json"}}, rt::Vec3{});
    ASSERT_NE(pair, nullptr);
    Seeker* ts = pair->FindChild("Seeker")->GetComponent<Seeker>();
    EXPECT_EQ(ts->markerAtAwake, pair->FindChild("Later")->GetComponent<Marker>());
    EXPECT_EQ(ts->markerValueAtAwake, 43);

    // Changed after building, so the 44 seen below can only come from the live object; the
    // template file would give 43 again.
    pair->FindChild("Later")->GetComponent<Marker>()->value = 44;
    rt::Object* copy = rt::Instantiate(*pair);
    Seeker* cs = copy->FindChild("Seeker")->GetComponent<Seeker>();
    // The original's count is already 1, so a copy that inherited it and then woke would show 2.
    EXPECT_EQ(cs->awakened, 1);
    EXPECT_EQ(cs->markerAtAwake, copy->FindChild("Later")->GetComponent<Marker>())
        << "the copy's, not the original's";
    EXPECT_EQ(cs->markerValueAtAwake, 44) << "fields are copied before Awake";
}

TEST_F(ContentTest, ScenesLoadThroughTheEngine) {
    // Must come before the first LoadScene, since it connects the engine to the content loader.
    rt::InstallSceneLoader(engine_);
    auto list = rt::LoadBuildList("scenes/build.json");
    ASSERT_TRUE(list) << rt::ContentLoader::LastError();
    ASSERT_EQ(list->size(), 2u);
    engine_.SetBuildList(*list);
    ASSERT_TRUE(engine_.LoadScene("yard"));
    // The checks wait for a Tick after each LoadScene, so the test does not rely on the switch
    // being immediate.
    engine_.Tick(0.02f);
    EXPECT_EQ(engine_.activeScene().name, "yard");
    EXPECT_THAT(Names(engine_.roots()), ElementsAre("Yard", "Watcher"));
    // Build list indices start at 0, so 1 picks the second of the two entries, "seekers".
    ASSERT_TRUE(engine_.LoadScene(1));
    engine_.Tick(0.02f);
    EXPECT_EQ(engine_.activeScene().name, "seekers");
    // "Yard" and "Watcher" are gone: loading by index replaced the previous scene's roots instead
    // of adding to them.
    EXPECT_THAT(Names(engine_.roots()), ElementsAre("Group"));
    EXPECT_EQ(Get<Seeker>("Group/Seeker")->foundByPath, 42);
}

} // namespace
