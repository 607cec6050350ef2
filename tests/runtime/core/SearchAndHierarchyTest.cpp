// Searches over the scene (by name, path, tag, component type), child lookups and transforms
// under rotated and scaled parents.
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Checks lookups against one fixed hierarchy with inactive branches, then transform maths against
// values worked out by hand. The empty component types exist only to be searched for, and Paths
// and OwnerPaths turn results into path strings, so that order and identity can be compared as
// text. SearchTest builds its tree once per test and mostly reads it. TransformTest places a child
// under a moved, turned and unevenly scaled parent, then goes on to reparenting and its effects on
// scene order, activity and change flags.
class Marker : public rt::Component {};
// Derives from Marker so that a search for the base type has a derived component to find.
class SubMarker : public Marker {};
class Holder : public rt::Component {};

// Keeps the order of the input. A null entry becomes "<null>", so a failed comparison prints it
// instead of crashing.
std::vector<std::string> Paths(const std::vector<rt::Object*>& objs) {
    std::vector<std::string> out;
    for (auto* o : objs)
        out.push_back(o ? o->Path() : "<null>");
    return out;
}

template <class T> std::vector<std::string> OwnerPaths(const std::vector<T*>& comps) {
    std::vector<std::string> out;
    for (auto* c : comps)
        out.push_back(c->object().Path());
    return out;
}

// R1 [tag A, Holder]
//   C1
//     G1 [tag A, Marker]
//   C2 (inactive)
//     G2 [tag A, Marker]
// R2
//   C1 [SubMarker]
// R3 (inactive) [tag A, Marker]
class SearchTest : public ::testing::Test {
public:
    // The order of creation sets the scene order that the tests expect, among roots as well as
    // among siblings.
    SearchTest() {
        r1 = engine.CreateObject("R1");
        r1c1 = engine.CreateObject("C1", &r1->transform());
        g1 = engine.CreateObject("G1", &r1c1->transform());
        c2 = engine.CreateObject("C2", &r1->transform());
        g2 = engine.CreateObject("G2", &c2->transform());
        r2 = engine.CreateObject("R2");
        r2c1 = engine.CreateObject("C1", &r2->transform());
        r3 = engine.CreateObject("R3");
        // G2 and R3 get the tag although they end up inactive, which gives the tag searches
        // something to leave out.
        for (auto* o : {r1, g1, g2, r3})
            o->tag = "A";
        r1->AddComponent<Holder>();
        g1->AddComponent<Marker>();
        g2->AddComponent<Marker>();
        r2c1->AddComponent<SubMarker>();
        r3->AddComponent<Marker>();
        // G2 is never switched off itself; it is inactive only through C2.
        c2->SetActive(false);
        r3->SetActive(false);
    }
    rt::Engine engine;
    rt::Object *r1, *r1c1, *g1, *c2, *g2, *r2, *r2c1, *r3;
};

TEST_F(SearchTest, SceneOrderIsRootsInOrderThenChildrenDepthFirst) {
    EXPECT_THAT(Paths(engine.AllObjects()),
                ElementsAre("R1", "R1/C1", "R1/C1/G1", "R1/C2", "R1/C2/G2", "R2", "R2/C1", "R3"));
    std::vector<rt::Object*> visited;
    engine.ForEachObject([&](rt::Object& o) { visited.push_back(&o); });
    // Both walks must give the same pointers in the same order, inactive objects included.
    EXPECT_EQ(visited, engine.AllObjects());
    EXPECT_THAT(Paths(engine.roots()), ElementsAre("R1", "R2", "R3"));
}

TEST_F(SearchTest, FindByNameOrPathSeesActiveObjectsOnly) {
    struct Case {
        const char* query;
        // A pointer to member, read from the running fixture with this->* in the loop.
        rt::Object* SearchTest::*expected; // null member: nothing found
    };
    const Case cases[] = {
        {"R1", &SearchTest::r1},
        {"C1", &SearchTest::r1c1}, // first in scene order
        {"R1/C1/G1", &SearchTest::g1},
        {"R2/C1", &SearchTest::r2c1},
        {"/R1", &SearchTest::r1},
        {"/R2/C1", &SearchTest::r2c1},
        {"/C1", nullptr}, // a leading slash names a root
        {"G1/C1", nullptr},
        {"R1/G1", nullptr}, // paths go one level at a time
        {"G2", nullptr},    // under an inactive parent
        {"R1/C2", nullptr},
        {"R1/C2/G2", nullptr},
        {"R3", nullptr},
        {"Missing", nullptr},
        {"R1/Missing", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        // The null check has to come first, since applying a null member pointer is undefined
        // behaviour.
        rt::Object* want = c.expected ? this->*c.expected : nullptr;
        EXPECT_EQ(engine.Find(c.query), want) << (want ? want->Path() : "nothing");
    }
}

TEST_F(SearchTest, FindByTagSeesActiveObjectsInSceneOrder) {
    EXPECT_EQ(engine.FindWithTag("A"), r1);
    EXPECT_THAT(Paths(engine.FindObjectsWithTag("A")), ElementsAre("R1", "R1/C1/G1"));
    // An object whose tag was never set answers to "Untagged". R1 has a tag, so C1 below it is the
    // first match in scene order.
    EXPECT_EQ(engine.FindWithTag("Untagged"), r1c1);
    EXPECT_EQ(engine.FindWithTag("Nope"), nullptr);
    EXPECT_THAT(engine.FindObjectsWithTag("Nope"), IsEmpty());

    // Switching C2 back on is enough to bring G2 back into the results.
    c2->SetActive(true);
    EXPECT_THAT(Paths(engine.FindObjectsWithTag("A")), ElementsAre("R1", "R1/C1/G1", "R1/C2/G2"));
}

TEST_F(SearchTest, FindByComponentTypeIncludesDerivedTypesAndInactiveOnlyWhenAsked) {
    EXPECT_EQ(&engine.FindObjectOfType<Marker>()->object(), g1);
    // R2/C1 holds only a SubMarker and is found as a Marker.
    EXPECT_THAT(OwnerPaths(engine.FindObjectsOfType<Marker>()), ElementsAre("R1/C1/G1", "R2/C1"));
    // Inactive matches take their place in scene order, so G2 comes before R2/C1 and is not
    // appended at the end.
    EXPECT_THAT(OwnerPaths(engine.FindObjectsOfType<Marker>(true)),
                ElementsAre("R1/C1/G1", "R1/C2/G2", "R2/C1", "R3"));
    EXPECT_EQ(&engine.FindObjectOfType<SubMarker>()->object(), r2c1);
    EXPECT_EQ(engine.FindObjectOfType<Holder>(), r1->GetComponent<Holder>());

    // With G1 off, the first active match is the derived component on R2/C1.
    g1->SetActive(false);
    EXPECT_EQ(&engine.FindObjectOfType<Marker>()->object(), r2c1);
    EXPECT_EQ(&engine.FindObjectOfType<Marker>(true)->object(), g1);
}

TEST_F(SearchTest, ChildrenByNamePathAndIndex) {
    EXPECT_EQ(r1->childCount(), 2);
    EXPECT_EQ(r1->GetChild(0), r1c1);
    EXPECT_EQ(r1->GetChild(1), c2);
    // R1 has two children, so 0 and 1 are valid; an index past either end gives null.
    EXPECT_EQ(r1->GetChild(2), nullptr);
    EXPECT_EQ(r1->GetChild(-1), nullptr);
    EXPECT_EQ(r1->FindChild("C1"), r1c1);
    EXPECT_EQ(r1->FindChild("C1/G1"), g1);
    EXPECT_EQ(r1->FindChild("C2/G2"), g2) << "child lookups include inactive children";
    EXPECT_EQ(r1->FindChild("G1"), nullptr) << "only direct children by plain name";
    EXPECT_EQ(r1->FindChild(""), nullptr);
    EXPECT_EQ(r2->FindChild("C1"), r2c1);
    EXPECT_EQ(g2->Path(), "R1/C2/G2");
    EXPECT_EQ(r1c1->transform().GetSiblingIndex(), 0);
    EXPECT_EQ(c2->transform().GetSiblingIndex(), 1);
    // For a root the sibling index counts among the roots: R1 is 0 and R2 is 1.
    EXPECT_EQ(r2->transform().GetSiblingIndex(), 1);

    // The whole subtree moves along, so G2 now comes before C1 in the scene order.
    c2->transform().SetAsFirstSibling();
    EXPECT_EQ(r1->GetChild(0), c2);
    EXPECT_THAT(Paths(engine.AllObjects()),
                ElementsAre("R1", "R1/C2", "R1/C2/G2", "R1/C1", "R1/C1/G1", "R2", "R2/C1", "R3"));
}

TEST_F(SearchTest, ComponentsInChildrenAndInParents) {
    EXPECT_EQ(&r1->GetComponentInChildren<Marker>()->object(), g1);
    // C2 is itself inactive, so the default search finds nothing below it, even when started right
    // there.
    EXPECT_EQ(c2->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(&c2->GetComponentInChildren<Marker>(true)->object(), g2);
    EXPECT_THAT(OwnerPaths(r1->GetComponentsInChildren<Marker>()), ElementsAre("R1/C1/G1"));
    EXPECT_THAT(OwnerPaths(r1->GetComponentsInChildren<Marker>(true)), ElementsAre("R1/C1/G1", "R1/C2/G2"));
    EXPECT_EQ(&r2->GetComponentInChildren<Marker>()->object(), r2c1);
    EXPECT_EQ(g1->GetComponentInChildren<Marker>(), g1->GetComponent<Marker>()) << "self first";

    EXPECT_EQ(g1->GetComponentInParent<Marker>(), g1->GetComponent<Marker>()) << "self first";
    // The search climbs from G1 through C1 to R1.
    EXPECT_EQ(g1->GetComponentInParent<Holder>(), r1->GetComponent<Holder>());
    // Climbs to R2 and stops; the Holder on R1 is in another hierarchy.
    EXPECT_EQ(r2c1->GetComponentInParent<Holder>(), nullptr);
    auto* marker = g1->GetComponent<Marker>();
    // Called on a component, the search starts from the object that owns it.
    EXPECT_EQ(marker->GetComponentInParent<Holder>(), r1->GetComponent<Holder>());
}

TEST_F(SearchTest, ComponentsByTypeName) {
    EXPECT_EQ(g1->GetComponent<Marker>()->TypeName(), "Marker");
    // Fetched through the base type, the component still reports the name of its actual class.
    EXPECT_EQ(r2c1->GetComponent<Marker>()->TypeName(), "SubMarker");
    EXPECT_EQ(r2c1->GetComponentByName("SubMarker"), r2c1->GetComponent<Marker>());
    // The lookup by name wants an exact match, unlike GetComponent<Marker>, which accepts the
    // derived type.
    EXPECT_EQ(r2c1->GetComponentByName("Marker"), nullptr);
    EXPECT_THAT(r1->GetComponents<Marker>(), IsEmpty());
}

// ------------------------------------------------------------------ transforms

void ExpectNear(rt::Vec3 got, rt::Vec3 want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

// Smallest difference between two angles in degrees, whatever full turns they contain. For 359 and
// 1 the plain difference is 358, and the shorter way round is 360 - 358 = 2.
float AngleDiff(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

class TransformTest : public ::testing::Test {
protected:
    // The uneven scale and the quarter turn make mistakes in the order of scaling, rotating and
    // moving visible in the results.
    TransformTest() {
        parent = engine.CreateObject("Parent");
        parent->transform().SetLocalPosition({3, -2});
        parent->transform().SetLocalEulerZ(90);
        parent->transform().SetLocalScale({2, 0.5f, 1});
        child = engine.CreateObject("Child", &parent->transform());
    }
    rt::Engine engine;
    rt::Object* parent;
    rt::Object* child;
};

TEST_F(TransformTest, LocalAndWorldValuesUnderARotatedScaledParent) {
    rt::Transform& t = child->transform();
    t.SetLocalPosition({1, 2});
    // Scale (2, 1), rotate 90 degrees to (-1, 2), then move by (3, -2).
    ExpectNear(t.position(), {2, 0});

    // The inverse path: (5, 5) less (3, -2) is (2, 7), turned back by 90 degrees is (7, -2),
    // divided by the scale (2, 0.5) is (3.5, -4).
    t.SetPosition({5, 5});
    ExpectNear(t.localPosition(), {3.5f, -4});
    ExpectNear(t.position(), {5, 5});

    // The parent's 90 degrees are added: 30 + 90 = 120.
    t.SetLocalEulerZ(30);
    EXPECT_LT(AngleDiff(t.eulerZ(), 120), 1e-3f);
    // The local angle becomes 10 - 90 = -80, which is the same as 280.
    t.SetEulerZ(10);
    EXPECT_LT(AngleDiff(t.localEulerZ(), 280), 1e-3f);
    EXPECT_LT(AngleDiff(t.eulerZ(), 10), 1e-3f);
    ExpectNear(t.lossyScale(), {2, 0.5f, 1});

    // The axis follows the world angle of 10 degrees and has length 1, whatever the parent's
    // scale.
    ExpectNear(t.right(), {std::cos(10 * rt::kDeg2Rad), std::sin(10 * rt::kDeg2Rad)});
    // A vector is scaled and rotated but not moved: (1, 1) becomes (2, 0.5), then (-0.5, 2).
    ExpectNear(parent->transform().TransformVector({1, 1}), {-0.5f, 2});
    // A direction is only rotated, so the scale of 2 along x does not lengthen it.
    ExpectNear(parent->transform().TransformDirection({1, 0}), {0, 1});
}

TEST_F(TransformTest, PointConversionsRoundTripThroughThreeLevels) {
    child->transform().SetLocalPosition({-1, 4});
    child->transform().SetLocalEulerZ(-35);
    child->transform().SetLocalScale({1.5f, 3, 1});
    rt::Object* grand = engine.CreateObject("Grand", &child->transform());
    grand->transform().SetLocalPosition({0.25f, -7});
    grand->transform().SetLocalEulerZ(200);
    rt::Transform& g = grand->transform();

    // Both orders of conversion are tried, since each must undo the other. The tolerance is wider
    // here because rounding errors build up over three levels and grow with far points such as
    // (100, -40).
    for (rt::Vec3 p : {rt::Vec3{0, 0}, rt::Vec3{1, 0}, rt::Vec3{-3.5f, 2.25f}, rt::Vec3{100, -40}}) {
        SCOPED_TRACE(p.x);
        ExpectNear(g.InverseTransformPoint(g.TransformPoint(p)), p, 1e-3f);
        ExpectNear(g.TransformPoint(g.InverseTransformPoint(p)), p, 1e-3f);
    }
    ExpectNear(g.TransformPoint({}), g.position());
    rt::Vec3 world = g.position();
    // Writing back the current world position must leave the local one as it was.
    g.SetPosition(world);
    ExpectNear(g.localPosition(), {0.25f, -7});
}

TEST_F(TransformTest, SetParentKeepsTheWorldPoseOrTheLocalValues) {
    rt::Object* loose = engine.CreateObject("Loose");
    loose->transform().SetLocalPosition({1, 1});
    loose->transform().SetLocalEulerZ(45);

    // Keeping the world pose means that the local values are recomputed to cancel the parent's
    // move, turn and scale.
    loose->transform().SetParent(&parent->transform(), true);
    ExpectNear(loose->transform().position(), {1, 1});
    EXPECT_LT(AngleDiff(loose->transform().eulerZ(), 45), 1e-3f);
    ExpectNear(loose->transform().lossyScale(), {1, 1, 1});
    EXPECT_EQ(loose->transform().parent(), &parent->transform());

    // Without a parent, local and world values coincide again.
    loose->transform().SetParent(nullptr, true);
    ExpectNear(loose->transform().position(), {1, 1});
    ExpectNear(loose->transform().localScale(), {1, 1, 1});

    // The local values stay and the world pose jumps: (1, 1) is scaled to (2, 0.5), turned to
    // (-0.5, 2) and moved to (2.5, 0), and the angle becomes 45 + 90 = 135.
    loose->transform().SetParent(&parent->transform(), false);
    ExpectNear(loose->transform().localPosition(), {1, 1});
    ExpectNear(loose->transform().position(), parent->transform().TransformPoint({1, 1}));
    EXPECT_LT(AngleDiff(loose->transform().eulerZ(), 135), 1e-3f);
}

TEST_F(TransformTest, ReparentingKeepsRootsAndSceneOrderInStep) {
    rt::Object* other = engine.CreateObject("Other");
    EXPECT_THAT(Paths(engine.roots()), ElementsAre("Parent", "Other"));
    // A detached object joins the roots at the end, not at the place of its former parent.
    child->transform().SetParent(nullptr);
    EXPECT_THAT(Paths(engine.roots()), ElementsAre("Parent", "Other", "Child"));
    EXPECT_EQ(parent->childCount(), 0);

    // Parent has to leave the list of roots as it becomes a child, or a walk over the scene would
    // visit it twice.
    parent->transform().SetParent(&other->transform());
    EXPECT_THAT(Paths(engine.roots()), ElementsAre("Other", "Child"));
    EXPECT_THAT(Paths(engine.AllObjects()), ElementsAre("Other", "Other/Parent", "Child"));
    EXPECT_EQ(engine.Find("Other/Parent"), parent);
}

TEST_F(TransformTest, RefusesToParentToItselfOrADescendant) {
    rt::Object* grand = engine.CreateObject("Grand", &child->transform());
    std::size_t since = rt::Log::Count();
    // Accepting this would close a loop, Parent to Child to Grand and back to Parent, and cut all
    // three off from the roots.
    parent->transform().SetParent(&grand->transform());
    EXPECT_TRUE(
        rt::Log::Contains("Cannot make 'Parent' a child of its own descendant 'Parent/Child/Grand'", since));
    // For the object itself only the outcome is checked, not the log text.
    parent->transform().SetParent(&parent->transform());
    EXPECT_EQ(parent->transform().parent(), nullptr);
    EXPECT_EQ(grand->transform().parent(), &child->transform());
    EXPECT_THAT(Paths(engine.AllObjects()), ElementsAre("Parent", "Parent/Child", "Parent/Child/Grand"));
}

// Counts the switches, so that a missing call and a doubled one both show.
class Enabler : public rt::Component {
public:
    int enables = 0, disables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

TEST_F(TransformTest, MovingUnderAnInactiveParentDisablesAndMovingOutEnables) {
    // Adding it to an active object enables it at once; that is the first of the two enables
    // counted at the end.
    auto* comp = child->AddComponent<Enabler>();
    rt::Object* off = engine.CreateObject("Off");
    off->SetActive(false);
    // Child's own active flag is left alone; the inactive parent alone disables it.
    child->transform().SetParent(&off->transform());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(comp->disables, 1);
    child->transform().SetParent(nullptr);
    EXPECT_TRUE(child->activeInHierarchy());
    EXPECT_EQ(comp->enables, 2);
}

TEST_F(TransformTest, ChangesAreFlaggedDownTheHierarchy) {
    rt::Object* grand = engine.CreateObject("Grand", &child->transform());
    // The flags are cleared by hand first, so that only the change below can set them.
    for (auto* o : {parent, child, grand})
        o->transform().hasChanged = false;
    // A new angle on Child also alters the world pose of Grand, but not that of Parent.
    child->transform().SetLocalEulerZ(5);
    EXPECT_FALSE(parent->transform().hasChanged);
    EXPECT_TRUE(child->transform().hasChanged);
    EXPECT_TRUE(grand->transform().hasChanged);
}

} // namespace
