// Events, random numbers, half-to-even rounding and quaternion maths.
#include "runtime/core/Event.h"
#include "runtime/core/Log.h"
#include "runtime/core/Math.h"
#include "runtime/core/Random.h"
#include "runtime/core/Rounding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;

// ------------------------------------------------------------------ events

class Listener {
public:
    // Listeners share one log, so the order of calls across several objects can be checked.
    explicit Listener(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void OnScore(int points) { log_.push_back(name_ + ".score" + std::to_string(points)); }
    void OnOther(int points) { log_.push_back(name_ + ".other" + std::to_string(points)); }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

TEST(EventTest, UnsubscribeRemovesExactlyTheSameObjectAndMethod) {
    std::vector<std::string> log;
    Listener a(log, "a"), b(log, "b");
    rt::Event<int> scored;
    // A handler is identified by object and method together, and handlers are called in the order
    // they subscribed.
    scored.Subscribe(&a, &Listener::OnScore);
    scored.Subscribe(&a, &Listener::OnOther);
    scored.Subscribe(&b, &Listener::OnScore);
    scored.Raise(1);
    EXPECT_THAT(log, ElementsAre("a.score1", "a.other1", "b.score1"));

    log.clear();
    // The two that remain each share one half of the removed pair, the object or the method, and
    // must not be taken with it.
    scored.Unsubscribe(&a, &Listener::OnScore);
    scored.Raise(2);
    EXPECT_THAT(log, ElementsAre("a.other2", "b.score2"));
    // Of builds the identity from the same object and method, so a subscription can be looked up
    // without keeping a token.
    EXPECT_TRUE(scored.Contains(rt::HandlerId::Of(&b, &Listener::OnScore)));
    EXPECT_FALSE(scored.Contains(rt::HandlerId::Of(&a, &Listener::OnScore)));

    scored.Unsubscribe(&a, &Listener::OnScore); // not subscribed any more: no effect
    EXPECT_EQ(scored.Count(), 2u);
    // Goes by object alone and takes the remaining OnOther of a with it.
    scored.UnsubscribeAll(&a);
    log.clear();
    scored.Raise(3);
    EXPECT_THAT(log, ElementsAre("b.score3"));
}

TEST(EventTest, TwiceSubscribedHandlerIsRemovedOneAtATime) {
    std::vector<std::string> log;
    Listener a(log, "a");
    rt::Event<int> e;
    e.Subscribe(&a, &Listener::OnScore);
    e.Subscribe(&a, &Listener::OnScore);
    // Two subscriptions less one removal leaves a single call.
    e.Unsubscribe(&a, &Listener::OnScore);
    e.Raise(7);
    EXPECT_THAT(log, ElementsAre("a.score7"));
}

TEST(EventTest, HandlersMayChangeTheListWhileItIsRaised) {
    rt::Event<> e;
    std::vector<std::string> calls;
    // Only the addresses matter: three separate variables give three distinct keys, though their
    // values are equal.
    const int selfKey = 0, otherKey = 0, lateKey = 0;
    rt::HandlerId self{&selfKey, "self"}, other{&otherKey, "other"}, late{&lateKey, "late"};
    // Removes itself and adds another handler in the middle of a raise, which would upset a plain
    // loop over the live list.
    e.Subscribe(self, [&] {
        calls.push_back("self");
        e.Unsubscribe(self);
        e.Subscribe(late, [&] { calls.push_back("late"); });
    });
    // Placed right after the handler that removes itself, where a shifting list would skip it.
    e.Subscribe(other, [&] { calls.push_back("other"); });

    e.Raise();
    EXPECT_THAT(calls, ElementsAre("self", "other")) << "every handler subscribed at the start runs once";
    calls.clear();
    // The handler added during the first raise runs from the next one on, behind those already
    // there.
    e.Raise();
    EXPECT_THAT(calls, ElementsAre("other", "late"));
}

// ------------------------------------------------------------------ random

TEST(RandomTest, SameSeedGivesTheSameSequence) {
    // Mixes whole numbers, floats and plain values, so a kind of draw that ignored the seed would
    // break the match. A double holds both int and float exactly.
    auto draw = [] {
        std::vector<double> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(rt::Random::Range(0, 1000));
            out.push_back(rt::Random::Range(-5.0f, 5.0f));
            out.push_back(rt::Random::Value());
        }
        return out;
    };
    // Seeding again must rewind the generator completely, whatever was drawn in between.
    rt::Random::InitState(1234);
    auto first = draw();
    rt::Random::InitState(1234);
    EXPECT_EQ(draw(), first);
    rt::Random::InitState(4321);
    EXPECT_NE(draw(), first);
}

TEST(RandomTest, IntegerRangeExcludesMaxAndCoversTheRest) {
    struct Case {
        int min, max;
        int lo, hi; // inclusive bounds of what may come out
    };
    // An upper end of 10 yields at most 9, but equal ends yield that value even though max is
    // normally excluded. The last case spans nearly the whole int range, where max - min no longer
    // fits in an int.
    const Case cases[] = {
        {0, 10, 0, 9},
        {-3, 3, -3, 2},
        {0, 1, 0, 0},
        {5, 5, 5, 5},
        {10, 0, 1, 10}, // reversed: (max, min]
        {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), std::numeric_limits<int>::min(),
         std::numeric_limits<int>::max() - 1},
    };
    rt::Random::InitState(7);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        std::set<int> seen;
        for (int i = 0; i < 4000; ++i) {
            int v = rt::Random::Range(c.min, c.max);
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
            seen.insert(v);
        }
        // Widened before subtracting, because hi - lo of the last case is 4294967294 and would
        // overflow an int. Only narrow ranges are checked for gaps: 4000 draws practically always
        // hit each of ten values, but cannot cover billions.
        if (static_cast<int64_t>(c.hi) - c.lo < 100) {
            EXPECT_EQ(static_cast<int64_t>(seen.size()), static_cast<int64_t>(c.hi) - c.lo + 1)
                << "some values never came";
        }
    }
}

TEST(RandomTest, FloatRangeStaysWithinBothEnds) {
    struct Case {
        float min, max;
    };
    // Ends of very different size are where scaling and adding may round past a limit. From
    // 16777216 up, floats are 2 apart, so the last range holds just three values.
    const Case cases[] = {
        {0.0f, 1.0f},  {-1.0f, 1.0f},   {-1.0f, 3e-8f}, {1e-8f, 1.0f},   {100.0f, 100.0001f},
        {5.0f, -5.0f}, {-1e30f, 1e30f}, {0.1f, 0.3f},   {-7.5f, -7.25f}, {16777216.0f, 16777220.0f},
    };
    rt::Random::InitState(99);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        // The ends may be given in reverse, so they are sorted before they serve as limits.
        float lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
        // Each starts at the opposite end, so the first draw replaces both.
        float seenLo = hi, seenHi = lo;
        for (int i = 0; i < 20000; ++i) {
            float v = rt::Random::Range(c.min, c.max);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            seenLo = std::min(seenLo, v);
            seenHi = std::max(seenHi, v);
        }
        // About 200 of 20000 even draws fall in the lowest hundredth. For 5 to -5 the smallest
        // draw must be at most -4.9. In the range from 16777216 the margin of 0.04 is rounded
        // away, so the end itself must have come up.
        EXPECT_LE(seenLo, lo + (hi - lo) * 0.01f) << "draws bunch up away from the low end";
        EXPECT_GE(seenHi, hi - (hi - lo) * 0.01f) << "draws bunch up away from the high end";
    }
    EXPECT_EQ(rt::Random::Range(2.5f, 2.5f), 2.5f);
}

// ------------------------------------------------------------------ rounding

TEST(RoundingTest, HalfToEvenOnDoubles) {
    struct Case {
        double in;
        int64_t out;
    };
    // A tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The value just below one half
    // catches the shortcut of adding 0.5 and taking the floor, since that sum rounds up to 1. Near
    // 2^52 the tie lies between ...495 and ...496 and goes to the even one. Values beyond the
    // int64 range stop at its limits, and NaN gives 0.
    const Case cases[] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {-0.5, 0},
        {-1.5, -2},
        {-2.5, -2},
        {2.4999, 2},
        {2.5001, 3},
        {-2.5001, -3},
        {0.49999999999999994, 0},
        {-0.49999999999999994, 0},
        {0.0, 0},
        {7.0, 7},
        {1e9 + 0.5, 1000000000},
        {1e9 + 1.5, 1000000002},
        {-1e9 - 0.5, -1000000000},
        {4503599627370495.5, 4503599627370496}, // 2^52 - 0.5
        {9.21e18, 9210000000000000000},
        {-9.21e18, -9210000000000000000},
        {1e19, std::numeric_limits<int64_t>::max()},
        {-1e19, std::numeric_limits<int64_t>::min()},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<int64_t>::max()},
        {-std::numeric_limits<double>::infinity(), std::numeric_limits<int64_t>::min()},
        {std::nan(""), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::RoundHalfEven(c.in), c.out) << std::to_string(c.in);
}

TEST(RoundingTest, HalfToEvenOnFloatsRoundsTheSinglePrecisionValue) {
    struct Case {
        float in;
        int32_t out;
    };
    // The same edges in single precision: 8388607.5 is the largest float with a fraction, and its
    // tie goes to the even 8388608. Around 2.5 floats are about 2.4e-7 apart, so the extra digits
    // of 2.50000001f are lost before rounding starts. Values outside the int32 range stop at its
    // limits.
    const Case cases[] = {
        {0.5f, 0},
        {1.5f, 2},
        {2.5f, 2},
        {-0.5f, 0},
        {-1.5f, -2},
        {2.4999f, 2},
        {0.49999997f, 0},      // the float just below one half
        {2.50000001f, 2},      // is exactly 2.5 in single precision
        {8388606.5f, 8388606}, // 2^23 - 1.5
        {8388607.5f, 8388608},
        {1e9f, 1000000000},
        {2147483520.0f, 2147483520}, // largest float below 2^31
        {3e9f, std::numeric_limits<int32_t>::max()},
        {-3e9f, std::numeric_limits<int32_t>::min()},
        {std::nanf(""), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::RoundHalfEven(c.in), c.out) << std::to_string(c.in);
    // The same literal as a double keeps its extra digits and rounds up.
    EXPECT_EQ(rt::RoundHalfEven(2.50000001), 3);
}

// ------------------------------------------------------------------ maths

void ExpectSameRotation(rt::Quat a, rt::Quat b) {
    // q and -q are the same rotation.
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // For unit quaternions the dot product is the cosine of half the angle between the rotations,
    // so this tolerance lets through a difference of about 1.6 degrees.
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-4f);
}

TEST(MathTest, EulerAnglesRoundTrip) {
    const rt::Vec3 cases[] = {{0, 0, 0},   {10, 20, 30},   {45, 0, 0},  {0, 80, 0},
                              {0, 0, 270}, {30, 200, 100}, {350, 5, 15}};
    for (auto e : cases) {
        SCOPED_TRACE(std::to_string(e.x) + "," + std::to_string(e.y) + "," + std::to_string(e.z));
        rt::Quat q = rt::Quat::FromEuler(e.x, e.y, e.z);
        // The angles are not compared one by one, because different triples can describe the same
        // rotation; they are turned into a quaternion again and the rotations are compared.
        rt::Vec3 back = q.EulerAngles();
        ExpectSameRotation(rt::Quat::FromEuler(back.x, back.y, back.z), q);
    }
    // With only z set, the z angle comes back as given.
    rt::Vec3 z = rt::Quat::FromEuler(0, 0, 75).EulerAngles();
    EXPECT_NEAR(z.z, 75, 1e-3f);
}

TEST(MathTest, FromEulerAppliesZThenXThenY) {
    rt::Quat q = rt::Quat::FromEuler(90, 90, 90);
    // In a product the rightmost factor acts first, so z stands last.
    rt::Quat manual = rt::Quat::AngleAxis(90, {0, 1, 0}) * rt::Quat::AngleAxis(90, {1, 0, 0}) *
                      rt::Quat::AngleAxis(90, {0, 0, 1});
    ExpectSameRotation(q, manual);
    // The x axis: z turns it to y, x turns y to z, y turns z to x.
    rt::Vec3 v = q.Rotate({1, 0, 0});
    // The three quarter turns bring the x axis back to itself; another order would leave it
    // elsewhere.
    EXPECT_NEAR(v.x, 1, 1e-5f);
    EXPECT_NEAR(v.y, 0, 1e-5f);
    EXPECT_NEAR(v.z, 0, 1e-5f);
}

TEST(MathTest, EulerZIsWrappedIntoZeroTo360) {
    struct Case {
        float in, out;
    };
    for (Case c :
         {Case{0, 0}, Case{-90, 270}, Case{450, 90}, Case{359.5f, 359.5f}, Case{-720, 0}, Case{180, 180}}) {
        SCOPED_TRACE(c.in);
        float z = rt::Quat::FromEulerZ(c.in).EulerZ();
        // The range is half open: -720 has to come out as 0, and 360 itself is not allowed.
        EXPECT_GE(z, 0.0f);
        EXPECT_LT(z, 360.0f);
        // Wraps the difference into -180 to 180, so 359.9999 counts as close to 0: 359.9999 + 540
        // leaves 179.9999 after the division by 360, and less 180 that is -0.0001.
        EXPECT_NEAR(std::fmod(z - c.out + 540.0f, 360.0f) - 180.0f, 0.0f, 1e-3f);
    }
}

TEST(MathTest, SlerpFollowsTheShortArc) {
    rt::Quat a = rt::Quat::FromEulerZ(10), b = rt::Quat::FromEulerZ(350);
    // From 10 to 350 the short way is 20 degrees through 0; the long way would have its middle at
    // 180.
    EXPECT_NEAR(rt::Quat::Slerp(a, b, 0.5f).EulerZ(), 0.0f, 1e-3f);
    EXPECT_NEAR(rt::Quat::Slerp(rt::Quat::FromEulerZ(0), rt::Quat::FromEulerZ(90), 0.25f).EulerZ(), 22.5f,
                1e-3f);
    // Equal ends have no angle between them, and dividing by its sine would give NaN.
    EXPECT_NEAR(rt::Quat::Slerp(a, a, 0.7f).EulerZ(), 10.0f, 1e-3f);
}

TEST(MathTest, ScalarHelpers) {
    // Without the clamp, 2 + 1.5 * (4 - 2) would give 5.
    EXPECT_EQ(rt::Mathf::Lerp(2, 4, 1.5f), 4) << "Lerp clamps t";
    EXPECT_EQ(rt::Mathf::MoveTowards(0, 10, 3), 3);
    // A full step would reach 12; the result stops at the target.
    EXPECT_EQ(rt::Mathf::MoveTowards(9, 10, 3), 10);
    // The step is given as a positive size, and the target sets the direction.
    EXPECT_EQ(rt::Mathf::MoveTowards(0, -10, 4), -4);
    EXPECT_TRUE(rt::Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    // The tolerance grows with the size of the values: a gap of 0.5 passes at a million, while
    // 0.001 is too much at 1.
    EXPECT_TRUE(rt::Mathf::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(rt::Mathf::Approximately(1.0f, 1.001f));
    // Next to zero a purely relative tolerance would shrink to nothing, so a small absolute one
    // must apply.
    EXPECT_TRUE(rt::Mathf::Approximately(0.0f, 1e-7f));
}

// The capture kept 100,000 lines, so a long session's memory grew by megabytes; it keeps the newest
// lines within a line and a byte limit, and the line numbers go on counting.
TEST(LogTest, TheCaptureKeepsTheNewestLinesWithinItsLimits) {
    rt::Log::SetEcho(false);
    rt::Log::Clear();
    const std::size_t start = rt::Log::Count();
    // Two line lengths load the line limit and the byte limit differently. The capture is not
    // cleared in between, so the second round begins with what the first one left.
    for (std::size_t lineLength : {std::size_t{10}, std::size_t{400}}) {
        const std::size_t before = rt::Log::Count();
        // Three times the limit, so older lines have to be dropped in each round.
        const std::size_t n = 3 * rt::Log::kMaxKeptLines;
        for (std::size_t i = 0; i < n; ++i)
            rt::Log::Info(std::to_string(i) + std::string(lineLength, '.'));
        EXPECT_EQ(rt::Log::Count(), before + n);
        // Receives the number from which a later call would continue, which equals the total count
        // once everything has been read.
        std::size_t next = 0;
        // Starts from a line that has been dropped by now; the result is what is still kept, not
        // an error.
        const auto kept = rt::Log::Lines(start, &next);
        EXPECT_EQ(next, before + n);
        std::size_t bytes = 0;
        for (const std::string& l : kept)
            bytes += l.size();
        EXPECT_LE(kept.size(), rt::Log::kMaxKeptLines);
        EXPECT_LE(bytes, rt::Log::kMaxKeptBytes);
        // Ends the test here if nothing was kept, since back() on an empty vector is undefined
        // behaviour.
        ASSERT_FALSE(kept.empty());
        EXPECT_EQ(kept.back(), std::to_string(n - 1) + std::string(lineLength, '.'));
        // The newest lines are all there, in order.
        const auto last = rt::Log::Lines(next - 100);
        // Exactly 100 lines means none of these were dropped. Each line begins with its own
        // number, so the first must be n - 100.
        ASSERT_EQ(last.size(), 100u);
        EXPECT_EQ(last.front(), std::to_string(n - 100) + std::string(lineLength, '.'));
    }
    // The log is shared by the whole process, so the lines are removed for the tests that follow.
    rt::Log::Clear();
}

} // namespace
