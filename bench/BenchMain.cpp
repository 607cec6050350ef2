// Runs every benchmark, then prints one summary line per registered ratio.
#include "Ratio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <vector>

namespace qrbench {
namespace {
// A static inside a function is built on first use, so rules can be registered from the
// initialisers of other source files, whatever order those run in.
std::vector<RatioRule>& Rules() {
    static std::vector<RatioRule> s;
    return s;
}
std::vector<BudgetRule>& Budgets() {
    static std::vector<BudgetRule> s;
    return s;
}

// Prints the usual console table and also keeps the times by name, for main to compare once the
// benchmarks are done.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    // Seconds per iteration by benchmark name; a benchmark run with repetitions keeps the median of
    // its repetitions (its aggregate is reported after the repetitions and takes their place).
    std::map<std::string, double> cpuSecondsPerIter;
    std::map<std::string, double> realSecondsPerIter;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            // The accumulated times are totals in seconds, so dividing by the iterations gives the
            // time of one; the test also keeps a zero out of the division.
            if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
                cpuSecondsPerIter[r.benchmark_name()] =
                    r.cpu_accumulated_time / static_cast<double>(r.iterations);
                realSecondsPerIter[r.benchmark_name()] =
                    r.real_accumulated_time / static_cast<double>(r.iterations);
            } else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median" &&
                       r.aggregate_unit == benchmark::kTime) {
                // Aggregates report in the benchmark's own unit and the multiplier is units per
                // second: 2.5 ms / 1000 = 0.0025 s. run_name leaves out the "_median" suffix, so
                // the key matches that of the repetitions.
                const double perSecond = benchmark::GetTimeUnitMultiplier(r.time_unit);
                cpuSecondsPerIter[r.run_name.str()] = r.GetAdjustedCPUTime() / perSecond;
                realSecondsPerIter[r.run_name.str()] = r.GetAdjustedRealTime() / perSecond;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};
} // namespace

// The returned value lets a file-scope variable do the registering in its initialiser.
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
        auto a = reporter.cpuSecondsPerIter.find(s.subject);
        auto b = reporter.cpuSecondsPerIter.find(s.baseline);
        // A benchmark left out by a filter has no entry, and a zero baseline cannot be divided by;
        // both count as missing.
        if (a == reporter.cpuSecondsPerIter.end() || b == reporter.cpuSecondsPerIter.end() ||
            b->second <= 0) {
            std::printf("%s ratio=missing target%s%.2f\n", s.name.c_str(), s.atMost ? "<=" : ">=", s.target);
            ++missing;
            continue;
        }
        // Ratios compare CPU time: a subject of 3 ms over a baseline of 2 ms prints 1.500.
        std::printf("%s ratio=%.3f target%s%.2f\n", s.name.c_str(), a->second / b->second,
                    s.atMost ? "<=" : ">=", s.target);
    }
    for (const auto& b : qrbench::Budgets()) {
        auto a = reporter.realSecondsPerIter.find(b.subject);
        auto cpu = reporter.cpuSecondsPerIter.find(b.subject);
        if (a == reporter.realSecondsPerIter.end() || cpu == reporter.cpuSecondsPerIter.end()) {
            std::printf("%s budget=missing target<=%.2f\n", b.name.c_str(), b.target);
            ++missing;
            continue;
        }
        // Budgets use real time: 2.5 ms of a 16.67 ms frame prints 0.150. The CPU time is shown
        // for information only.
        std::printf("%s budget=%.3f target<=%.2f (%.2f ms of %.2f ms; cpu %.2f ms)\n", b.name.c_str(),
                    a->second / b.budgetSeconds, b.target, a->second * 1000, b.budgetSeconds * 1000,
                    cpu->second * 1000);
    }
    // The status reflects missing results only; a missed target shows in the printed lines.
    return missing == 0 ? 0 : 1;
}
