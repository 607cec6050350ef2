#pragma once
// A ratio benchmark compares a subject against a baseline measured in the same process run.
// Register one with QR_RATIO; the bench main prints "<name> ratio=<x> target<=<y>" at the end.
#include <string>

namespace qrbench {

struct RatioRule {
    std::string name;     // summary name
    std::string subject;  // Google Benchmark name of the measured case
    std::string baseline; // Google Benchmark name of the baseline case
    double target;        // the ratio subject/baseline must stay on the right side of this
    bool atMost;          // true: target<=, false: target>=
};

bool RegisterRatio(RatioRule rule);

// A budget benchmark compares a subject's wall time per iteration with a fixed time (a frame's share).
struct BudgetRule {
    std::string name;
    std::string subject;
    double budgetSeconds;
    double target; // subject time / budget must stay at or below this
};

bool RegisterBudget(BudgetRule rule);

// Peak resident memory of a process of its own that does one thing (a child: see RegisterChild),
// against a limit in megabytes. The summary line names the baseline child's figure beside it.
struct MemoryRule {
    std::string name;
    std::string child;    // the child measured, as "<name>:<argument>"
    std::string baseline; // another child, reported alongside (may be empty)
    double targetMb;
};

bool RegisterMemory(MemoryRule rule);

// Work the bench executable does in a process of its own when started with QR_BENCH_CHILD set to
// "<name>:<argument>": `run` gets the argument and returns false when it could not do the work.
bool RegisterChild(std::string name, bool (*run)(int argument));

// Starts this executable as the child "<name>:<argument>" and returns its peak resident memory in
// megabytes; negative when it failed.
double ChildPeakMb(const std::string& child);

} // namespace qrbench

#define QR_RATIO_CAT2(a, b) a##b
#define QR_RATIO_CAT(a, b) QR_RATIO_CAT2(a, b)
#define QR_RATIO(name, subject, baseline, target, atMost)                                                    \
    static const bool QR_RATIO_CAT(qr_ratio_, __LINE__) =                                                    \
        ::qrbench::RegisterRatio({name, subject, baseline, target, atMost})
#define QR_MEMORY(name, child, baseline, targetMb)                                                           \
    static const bool QR_RATIO_CAT(qr_memory_, __LINE__) =                                                   \
        ::qrbench::RegisterMemory({name, child, baseline, targetMb})
#define QR_BUDGET(name, subject, budgetSeconds, target)                                                      \
    static const bool QR_RATIO_CAT(qr_budget_, __LINE__) =                                                   \
        ::qrbench::RegisterBudget({name, subject, budgetSeconds, target})
