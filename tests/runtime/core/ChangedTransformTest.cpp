// The engine's list of changed transforms: each listed once while its flag is up, descendants too,
// removed objects never handed out, clearing and taking list a transform afresh, bounded with no taker.
#include "runtime/core/Engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;

constexpr float kFrame = 1.0f / 60.0f;

class ChangedTransformTest : public ::testing::Test {
protected:
    // Everything listed now, emptying the list.
    std::vector<rt::Transform*> Take() {
        std::vector<rt::Transform*> out;
        engine.changedTransforms().TakeInto(out);
        return out;
    }
    rt::Transform* Make(const char* name, rt::Transform* parent = nullptr) {
        return &engine.CreateObject(name, parent)->transform();
    }

    rt::Engine engine;
};

TEST_F(ChangedTransformTest, EachChangedTransformIsListedOnceInTheOrderItChanged) {
    rt::Transform* a = Make("A");
    rt::Transform* b = Make("B");
    rt::Transform* still = Make("Still");
    b->SetPosition({1, 2, 0});
    a->SetLocalEulerZ(30);
    a->SetPosition({3, 0, 0});
    b->SetLocalScale({2, 2, 1});
    a->Translate({1, 0, 0});
    EXPECT_EQ(engine.changedTransforms().size(), 2u);
    EXPECT_THAT(Take(), ElementsAre(b, a));
    EXPECT_TRUE(a->hasChanged) << "taking leaves the flags to the taker";
    EXPECT_FALSE(still->hasChanged);
    EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(ChangedTransformTest, AChangeListsEveryDescendantOnce) {
    rt::Transform* parent = Make("Parent");
    rt::Transform* child = Make("Child", parent);
    rt::Transform* grand = Make("Grand", child);
    rt::Transform* sibling = Make("Sibling", parent);
    rt::Transform* other = Make("Other");
    Take();
    child->SetLocalPosition({1, 0, 0});
    EXPECT_THAT(Take(), ElementsAre(child, grand));
    parent->SetLocalEulerZ(10);
    child->SetLocalEulerZ(5); // already listed through its parent
    EXPECT_THAT(Take(), UnorderedElementsAre(parent, child, grand, sibling));
    // Reparenting is a change too.
    grand->SetParent(other);
    EXPECT_THAT(Take(), ElementsAre(grand));
}

TEST_F(ChangedTransformTest, ARemovedObjectIsNeverHandedOut) {
    rt::Object* gone = engine.CreateObject("Gone");
    rt::Object* goneChild = engine.CreateObject("GoneChild", &gone->transform());
    rt::Object* later = engine.CreateObject("Later");
    rt::Transform* stays = Make("Stays");
    gone->transform().SetPosition({1, 0, 0});
    stays->SetPosition({2, 0, 0});
    later->transform().SetPosition({3, 0, 0});

    engine.DestroyImmediate(gone);
    EXPECT_EQ(engine.changedTransforms().size(), 2u);
    // A stray write through an old pointer, before the memory goes at the end of the frame.
    goneChild->transform().SetPosition({9, 9, 0});
    EXPECT_EQ(engine.changedTransforms().size(), 2u);

    engine.Destroy(later);
    engine.Tick(kFrame);
    EXPECT_THAT(Take(), ElementsAre(stays));
}

TEST_F(ChangedTransformTest, ASceneLoadTakesTheOldSceneOffTheListAndKeepsWhatSurvives) {
    engine.SetBuildList({{-1, "Next", "next.json"}});
    rt::Object* keeper = engine.CreateObject("Keeper");
    keeper->SetDontDestroyOnLoad();
    rt::Transform* old = Make("Old");
    old->SetPosition({1, 0, 0});
    keeper->transform().SetPosition({2, 0, 0});
    ASSERT_TRUE(engine.LoadScene("Next"));
    engine.ApplyPendingSceneLoad();
    EXPECT_THAT(Take(), ElementsAre(&keeper->transform()));
}

TEST_F(ChangedTransformTest, ClearingOrTakingThenChangingListsItAgainExactlyOnce) {
    rt::Transform* a = Make("A");
    rt::Transform* b = Make("B");
    a->SetPosition({1, 0, 0});
    b->SetPosition({1, 0, 0});
    a->ClearChanged();
    EXPECT_FALSE(a->hasChanged);
    EXPECT_EQ(engine.changedTransforms().size(), 1u) << "cleared: off the list";
    a->SetPosition({2, 0, 0});
    a->SetPosition({3, 0, 0});
    EXPECT_THAT(Take(), ElementsAre(b, a));

    // Taken with the flag still up: the next change lists it again, once.
    b->SetPosition({4, 0, 0});
    b->SetPosition({5, 0, 0});
    EXPECT_THAT(Take(), ElementsAre(b));

    // Lowering the flag by hand leaves the entry; changing again does not add a second.
    a->SetPosition({6, 0, 0});
    a->hasChanged = false;
    a->SetPosition({7, 0, 0});
    EXPECT_THAT(Take(), ElementsAre(a));
}

TEST_F(ChangedTransformTest, RetractingTakesBackOnlyTheLatestChangesAndTheirFlags) {
    rt::Transform* earlier = Make("Earlier");
    rt::Transform* body = Make("Body");
    rt::Transform* wheel = Make("Wheel", body);
    Take();
    body->ClearChanged();
    wheel->ClearChanged();
    earlier->SetPosition({1, 0, 0});
    auto& list = engine.changedTransforms();
    std::size_t mark = list.mark();
    body->SetPositionAndRotation({2, 0, 0}, rt::Quat::FromEulerZ(45));
    EXPECT_EQ(list.size(), 3u);
    list.RetractSince(mark);
    EXPECT_FALSE(body->hasChanged);
    EXPECT_FALSE(wheel->hasChanged);
    EXPECT_TRUE(earlier->hasChanged);
    wheel->SetLocalPosition({0, 1, 0}); // listed again after being taken back
    EXPECT_THAT(Take(), ElementsAre(earlier, wheel));
}

TEST_F(ChangedTransformTest, WithoutATakerTheListStaysBoundedAndItsEntriesExact) {
    std::vector<rt::Transform*> kept;
    for (int i = 0; i < 10; ++i)
        kept.push_back(Make("Kept"));
    for (int frame = 0; frame < 300; ++frame) {
        for (rt::Transform* t : kept)
            t->Translate({0.1f, 0, 0});
        // Short-lived objects that change and go: removal must not leave their slots behind for good.
        for (int i = 0; i < 20; ++i) {
            rt::Object* spark = engine.CreateObject("Spark");
            spark->transform().SetPosition({static_cast<float>(i), 0, 0});
            if (i % 2)
                engine.DestroyImmediate(spark);
            else
                engine.Destroy(spark);
        }
        // Cleared and changed again: listed after the sparks, so their slots are holes, not a tail.
        rt::Transform* again = kept[static_cast<std::size_t>(frame) % kept.size()];
        again->ClearChanged();
        again->Translate({0, 0.1f, 0});
        engine.Tick(kFrame);
        ASSERT_EQ(engine.changedTransforms().size(), kept.size()) << "frame " << frame;
    }
    EXPECT_LE(engine.changedTransforms().mark(), 2 * kept.size() + 200) << "holes are squeezed out";
    // After all that squeezing, each entry still knows its slot: clearing one takes exactly it off.
    kept[3]->ClearChanged();
    kept[7]->ClearChanged();
    std::vector<rt::Transform*> taken = Take();
    std::vector<rt::Transform*> expected;
    for (std::size_t i = 0; i < kept.size(); ++i)
        if (i != 3 && i != 7) expected.push_back(kept[i]);
    EXPECT_THAT(taken, UnorderedElementsAreArray(expected));
}

TEST_F(ChangedTransformTest, EnginesKeepSeparateLists) {
    rt::Transform* mine = Make("Mine");
    rt::Engine other;
    rt::Transform* theirs = &other.CreateObject("Theirs")->transform();
    theirs->SetPosition({1, 0, 0});
    mine->SetPosition({1, 0, 0});
    EXPECT_THAT(Take(), ElementsAre(mine));
    std::vector<rt::Transform*> out;
    other.changedTransforms().TakeInto(out);
    EXPECT_THAT(out, ElementsAre(theirs));
}

} // namespace
