// Runs every benchmark, then prints one summary line per registered ratio.
#include "Ratio.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace qrbench {
namespace {
// A static inside a function is built on first use, so a Register call made before main, while
// globals are being initialised, finds the list ready. The other registries below work the same
// way.
std::vector<RatioRule>& Rules() {
    static std::vector<RatioRule> s;
    return s;
}
std::vector<BudgetRule>& Budgets() {
    static std::vector<BudgetRule> s;
    return s;
}
std::vector<MemoryRule>& Memories() {
    static std::vector<MemoryRule> s;
    return s;
}
// Work that can be run in a process of its own, by name; the int is the number after the colon in
// QR_BENCH_CHILD.
std::map<std::string, bool (*)(int)>& Children() {
    static std::map<std::string, bool (*)(int)> s;
    return s;
}
// Peak resident megabytes by child, as measured in this run.
std::map<std::string, double>& ChildPeaks() {
    // Filled by ChildPeakMb when a child succeeds, and read by main for the memory lines.
    static std::map<std::string, double> s;
    return s;
}

// The kernel's peak resident set of this process (VmHWM), in megabytes; negative when unknown.
double OwnPeakMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    // The kernel gives the value in kB; atof skips the padding and stops at the unit, so 204800 kB
    // becomes 200.
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return -1;
}

// In a child: does the work named by QR_BENCH_CHILD and prints the peak; the exit status says
// whether it could. Returns -1 when this process is no child.
int RunAsChild() {
    const char* request = std::getenv("QR_BENCH_CHILD");
    if (!request || !*request) return -1;
    // "load:3" runs the child "load" with 3; without a colon the whole text is the name and the
    // number is 0.
    const char* colon = std::strchr(request, ':');
    const std::string name = colon ? std::string(request, colon) : std::string(request);
    auto it = Children().find(name);
    if (it == Children().end()) {
        std::fprintf(stderr, "bench: no child '%s'\n", name.c_str());
        return 2;
    }
    // The peak is read after the work, so it covers it. A child that reports failure prints no
    // figure.
    if (!it->second(colon ? std::atoi(colon + 1) : 0)) return 1;
    std::printf("peak_mb=%.3f\n", OwnPeakMb());
    return 0;
}

// Prints to the console as usual and also keeps the times that main needs for its summary.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    // Seconds per iteration by benchmark name; a benchmark run with repetitions keeps the median of
    // its repetitions (its aggregate is reported after the repetitions and takes their place).
    std::map<std::string, double> cpuSecondsPerIter;
    std::map<std::string, double> realSecondsPerIter;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
                // Repetitions share one name, so each overwrites the one before until the median
                // arrives.
                cpuSecondsPerIter[r.benchmark_name()] =
                    r.cpu_accumulated_time / static_cast<double>(r.iterations);
                realSecondsPerIter[r.benchmark_name()] =
                    r.real_accumulated_time / static_cast<double>(r.iterations);
            } else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median" &&
                       r.aggregate_unit == benchmark::kTime) {
                // The adjusted times are in the run's own unit, so dividing by units per second
                // gives seconds: 5 ms is 5 / 1000 = 0.005. The key is run_name, without the
                // "_median" suffix, which is what lets the median replace the repetitions' entry.
                const double perSecond = benchmark::GetTimeUnitMultiplier(r.time_unit);
                cpuSecondsPerIter[r.run_name.str()] = r.GetAdjustedCPUTime() / perSecond;
                realSecondsPerIter[r.run_name.str()] = r.GetAdjustedRealTime() / perSecond;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};
} // namespace

// The bool result lets a rule be registered by initialising a global variable; the same goes for
// the three functions below.
bool RegisterRatio(RatioRule rule) {
    Rules().push_back(std::move(rule));
    return true;
}

bool RegisterBudget(BudgetRule rule) {
    Budgets().push_back(std::move(rule));
    return true;
}

bool RegisterMemory(MemoryRule rule) {
    Memories().push_back(std::move(rule));
    return true;
}

bool RegisterChild(std::string name, bool (*run)(int)) {
    // Registering a name again replaces the earlier function.
    Children()[std::move(name)] = run;
    return true;
}

// Runs this same executable again with QR_BENCH_CHILD set. A process's peak never falls by itself,
// so a fresh process is needed to keep earlier benchmarks out of the figure. Returns -1 on
// failure.
double ChildPeakMb(const std::string& child) {
    char exe[4096];
    // readlink adds no terminating zero, so one byte is held back for it.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return -1;
    exe[n] = 0;
    // The child's own output (benchmark set-up logs) is not wanted; only its last line is read.
    const std::string command = "QR_BENCH_CHILD='" + child + "' '" + exe + "' 2>/dev/null";
    FILE* out = popen(command.c_str(), "r");
    if (!out) return -1;
    double mb = -1;
    char line[256];
    while (std::fgets(line, sizeof line, out))
        if (std::strncmp(line, "peak_mb=", 8) == 0) mb = std::atof(line + 8);
    // A child that exits with an error loses its figure even if it printed one, and main then
    // reports that peak as missing unless an earlier run stored it.
    if (pclose(out) != 0) mb = -1;
    if (mb >= 0) ChildPeaks()[child] = mb;
    return mb;
}

} // namespace qrbench

int main(int argc, char** argv) {
    // Must come before the benchmark library starts: a child does its one job and exits, and only
    // -1 goes on to the benchmarks.
    if (int status = qrbench::RunAsChild(); status >= 0) return status;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    qrbench::CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    int missing = 0;
    for (const auto& s : qrbench::Rules()) {
        // Ratios compare CPU time. Either side may be absent, for instance when a filter left that
        // benchmark out; such a rule is printed as missing, as is one whose baseline is not above
        // zero, since it is the divisor.
        auto a = reporter.cpuSecondsPerIter.find(s.subject);
        auto b = reporter.cpuSecondsPerIter.find(s.baseline);
        if (a == reporter.cpuSecondsPerIter.end() || b == reporter.cpuSecondsPerIter.end() ||
            b->second <= 0) {
            std::printf("%s ratio=missing target%s%.2f\n", s.name.c_str(), s.atMost ? "<=" : ">=", s.target);
            ++missing;
            continue;
        }
        std::printf("%s ratio=%.3f target%s%.2f\n", s.name.c_str(), a->second / b->second,
                    s.atMost ? "<=" : ">=", s.target);
    }
    for (const auto& b : qrbench::Budgets()) {
        // Budgets are judged by real time, with CPU time shown beside it: 0.004 s against a budget
        // of 0.016 s prints 0.250.
        auto a = reporter.realSecondsPerIter.find(b.subject);
        auto cpu = reporter.cpuSecondsPerIter.find(b.subject);
        if (a == reporter.realSecondsPerIter.end() || cpu == reporter.cpuSecondsPerIter.end()) {
            std::printf("%s budget=missing target<=%.2f\n", b.name.c_str(), b.target);
            ++missing;
            continue;
        }
        std::printf("%s budget=%.3f target<=%.2f (%.2f ms of %.2f ms; cpu %.2f ms)\n", b.name.c_str(),
                    a->second / b.budgetSeconds, b.target, a->second * 1000, b.budgetSeconds * 1000,
                    cpu->second * 1000);
    }
    for (const auto& m : qrbench::Memories()) {
        // The peaks exist only if a benchmark called ChildPeakMb during the run above.
        auto a = qrbench::ChildPeaks().find(m.child);
        if (a == qrbench::ChildPeaks().end()) {
            std::printf("%s peak=missing target<=%.0fMB\n", m.name.c_str(), m.targetMb);
            ++missing;
            continue;
        }
        std::printf("%s peak=%.1fMB target<=%.0fMB", m.name.c_str(), a->second, m.targetMb);
        // The baseline is extra information here, so its absence isn't counted as missing.
        if (auto b = qrbench::ChildPeaks().find(m.baseline); b != qrbench::ChildPeaks().end())
            std::printf(" (%s: %.1fMB)", m.baseline.c_str(), b->second);
        std::printf("\n");
    }
    // The status tells whether every figure was measured; a figure past its target is printed but
    // doesn't change it.
    return missing == 0 ? 0 : 1;
}
