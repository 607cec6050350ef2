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

} // namespace qrbench

#define QR_RATIO_CAT2(a, b) a##b
#define QR_RATIO_CAT(a, b) QR_RATIO_CAT2(a, b)
#define QR_RATIO(name, subject, baseline, target, atMost)                                                    \
    static const bool QR_RATIO_CAT(qr_ratio_, __LINE__) =                                                    \
        ::qrbench::RegisterRatio({name, subject, baseline, target, atMost})
#define QR_BUDGET(name, subject, budgetSeconds, target)                                                      \
    static const bool QR_RATIO_CAT(qr_budget_, __LINE__) =                                                   \
        ::qrbench::RegisterBudget({name, subject, budgetSeconds, target})
