// Worker pools are sized by the processors the process may run on, not the machine's: a thread held
// to one or two processors sees one or two.
#include "runtime/core/Cores.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <thread>
#include <vector>

namespace {

// The processors the calling thread may run on now.
std::vector<int> AllowedProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> out;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return out;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set)) out.push_back(c);
    return out;
}

// UsableCores() as seen from a new thread limited to the first `count` allowed processors.
int CoresWhenLimitedTo(const std::vector<int>& allowed, std::size_t count) {
    int seen = -1;
    std::thread t([&] {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (std::size_t i = 0; i < count; ++i)
            CPU_SET(allowed[i], &set);
        if (sched_setaffinity(0, sizeof set, &set) != 0) return;
        seen = rt::UsableCores();
    });
    t.join();
    return seen;
}

TEST(CoresTest, CountsTheProcessorsTheProcessMayRunOn) {
    const auto allowed = AllowedProcessors();
    ASSERT_FALSE(allowed.empty());
    EXPECT_EQ(rt::UsableCores(), static_cast<int>(allowed.size()));
}

TEST(CoresTest, FollowsAnAffinityNarrowerThanTheMachine) {
    const auto allowed = AllowedProcessors();
    ASSERT_FALSE(allowed.empty());
    EXPECT_EQ(CoresWhenLimitedTo(allowed, 1), 1);
    if (allowed.size() >= 2) {
        EXPECT_EQ(CoresWhenLimitedTo(allowed, 2), 2);
    }
    // The limit held only on that thread: this one still sees every allowed processor.
    EXPECT_EQ(rt::UsableCores(), static_cast<int>(allowed.size()));
}

} // namespace
