// Runs every benchmark, then prints one summary line per registered ratio.
#include "Ratio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <vector>

namespace qrbench {
namespace {
std::vector<RatioRule>& Rules() {
    static std::vector<RatioRule> s;
    return s;
}
std::vector<BudgetRule>& Budgets() {
    static std::vector<BudgetRule> s;
    return s;
}

class CollectingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> cpuTimePerIter;
    std::map<std::string, double> realSecondsPerIter;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
                cpuTimePerIter[r.benchmark_name()] = r.GetAdjustedCPUTime();
                realSecondsPerIter[r.benchmark_name()] =
                    r.real_accumulated_time / static_cast<double>(r.iterations);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};
} // namespace

bool RegisterRatio(RatioRule rule) {
    Rules().push_back(std::move(rule));
    return true;
}

bool RegisterBudget(BudgetRule rule) {
    Budgets().push_back(std::move(rule));
    return true;
}

} // namespace qrbench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    qrbench::CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    int missing = 0;
    for (const auto& s : qrbench::Rules()) {
        auto a = reporter.cpuTimePerIter.find(s.subject);
        auto b = reporter.cpuTimePerIter.find(s.baseline);
        if (a == reporter.cpuTimePerIter.end() || b == reporter.cpuTimePerIter.end() || b->second <= 0) {
            std::printf("%s ratio=missing target%s%.2f\n", s.name.c_str(), s.atMost ? "<=" : ">=", s.target);
            ++missing;
            continue;
        }
        std::printf("%s ratio=%.3f target%s%.2f\n", s.name.c_str(), a->second / b->second,
                    s.atMost ? "<=" : ">=", s.target);
    }
    for (const auto& b : qrbench::Budgets()) {
        auto a = reporter.realSecondsPerIter.find(b.subject);
        if (a == reporter.realSecondsPerIter.end()) {
            std::printf("%s budget=missing target<=%.2f\n", b.name.c_str(), b.target);
            ++missing;
            continue;
        }
        std::printf("%s budget=%.3f target<=%.2f (%.2f ms of %.2f ms)\n", b.name.c_str(),
                    a->second / b.budgetSeconds, b.target, a->second * 1000, b.budgetSeconds * 1000);
    }
    return missing == 0 ? 0 : 1;
}
