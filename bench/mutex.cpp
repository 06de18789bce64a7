// QMutex lock/unlock, alone and with four threads contending, against
// std::mutex and std::recursive_mutex doing the same work; prints each as a
// time ratio (QMutex / reference) of this run.
#include "QMutex.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <string>

namespace {

template <typename Mutex>
void uncontended(benchmark::State& state)
{
    static Mutex mutex;
    for (auto _ : state) {
        mutex.lock();
        benchmark::ClobberMemory();
        mutex.unlock();
    }
}

// Four threads take turns on one mutex around a short critical section;
// the time per operation is wall-clock, so it measures throughput.
template <typename Mutex>
void contended(benchmark::State& state)
{
    static Mutex mutex;
    static int64_t shared = 0;
    for (auto _ : state) {
        mutex.lock();
        benchmark::DoNotOptimize(++shared);
        mutex.unlock();
    }
}

// Keeps each benchmark's time per iteration while printing as usual.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (!run.error_occurred)
                nanoseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatio(const char* what, const std::string& ours, const std::string& reference) const
    {
        auto a = nanoseconds.find(ours);
        auto b = nanoseconds.find(reference);
        if (a == nanoseconds.end() || b == nanoseconds.end() || b->second <= 0)
            return;
        printf("%-36s = %.2f  (%.1f ns vs %.1f ns)\n", what, a->second / b->second, a->second, b->second);
    }

private:
    std::map<std::string, double> nanoseconds;
};

const char* const Contended = "/real_time/threads:4";

} // namespace

BENCHMARK_TEMPLATE(uncontended, QMutex);
BENCHMARK_TEMPLATE(uncontended, std::mutex);
BENCHMARK_TEMPLATE(uncontended, std::recursive_mutex);
BENCHMARK_TEMPLATE(contended, QMutex)->Threads(4)->UseRealTime();
BENCHMARK_TEMPLATE(contended, std::mutex)->Threads(4)->UseRealTime();
BENCHMARK_TEMPLATE(contended, std::recursive_mutex)->Threads(4)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string qUncontended = "uncontended<QMutex>";
    const std::string qContended = std::string("contended<QMutex>") + Contended;
    printf("\nRatios (below 1: QMutex is faster):\n");
    reporter.printRatio("uncontended QMutex / std::mutex", qUncontended, "uncontended<std::mutex>");
    reporter.printRatio("uncontended QMutex / recursive_mutex", qUncontended, "uncontended<std::recursive_mutex>");
    reporter.printRatio("4 threads QMutex / std::mutex", qContended, std::string("contended<std::mutex>") + Contended);
    reporter.printRatio("4 threads QMutex / recursive_mutex", qContended,
                        std::string("contended<std::recursive_mutex>") + Contended);
    benchmark::Shutdown();
    return 0;
}
