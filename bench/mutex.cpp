// QMutex against std::mutex and std::recursive_mutex doing the same work, in one run: lock and
// unlock alone, both before any second thread exists (the C library's locks skip their atomic
// operations while a process has one thread) and after; and 2, 4 and 8 threads taking turns on one
// mutex around a short critical section. Prints each as a time ratio (QMutex / reference), then
// how evenly 4 threads share the mutex over a fixed time (fewest and most turns per thread).
#include "QMutex.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

// The threads take turns on one mutex; the time per operation is wall-clock, so it measures
// throughput.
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

    void printRatio(const std::string& what, const std::string& ours, const std::string& reference) const
    {
        auto a = nanoseconds.find(ours);
        auto b = nanoseconds.find(reference);
        if (a == nanoseconds.end() || b == nanoseconds.end() || b->second <= 0)
            return;
        std::printf("%-44s = %.2f  (%.1f ns vs %.1f ns)\n", what.c_str(), a->second / b->second, a->second,
                    b->second);
    }

private:
    std::map<std::string, double> nanoseconds;
};

// Turns each of the threads gets in a fixed time on one mutex: the fewest and the most.
template <typename Mutex>
std::pair<int64_t, int64_t> turnsPerThread(int threads, std::chrono::milliseconds span)
{
    Mutex mutex;
    std::atomic<bool> stop{false};
    std::vector<int64_t> turns(size_t(threads), 0);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; t++) {
        workers.emplace_back([&, t] {
            int64_t mine = 0;
            while (!stop.load(std::memory_order_relaxed)) {
                mutex.lock();
                mine++;
                mutex.unlock();
            }
            turns[size_t(t)] = mine;
        });
    }
    std::this_thread::sleep_for(span);
    stop = true;
    for (std::thread& worker : workers)
        worker.join();
    return {*std::min_element(turns.begin(), turns.end()), *std::max_element(turns.begin(), turns.end())};
}

const std::string Before = "<before threads>";
const std::string After = "<after threads>";

template <typename Mutex>
void registerUncontended(const std::string& name, const std::string& when)
{
    benchmark::RegisterBenchmark(("uncontended" + when + name).c_str(), uncontended<Mutex>);
}

template <typename Mutex>
void registerContended(const std::string& name)
{
    for (int threads : {2, 4, 8})
        benchmark::RegisterBenchmark(("contended" + name).c_str(), contended<Mutex>)->Threads(threads)->UseRealTime();
}

std::string contendedName(const std::string& name, int threads)
{
    return "contended" + name + "/real_time/threads:" + std::to_string(threads);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Registration order is running order: the first three run while this is the only thread.
    registerUncontended<QMutex>("<QMutex>", Before);
    registerUncontended<std::mutex>("<std::mutex>", Before);
    registerUncontended<std::recursive_mutex>("<std::recursive_mutex>", Before);
    registerContended<QMutex>("<QMutex>");
    registerContended<std::mutex>("<std::mutex>");
    registerContended<std::recursive_mutex>("<std::recursive_mutex>");
    registerUncontended<QMutex>("<QMutex>", After);
    registerUncontended<std::mutex>("<std::mutex>", After);
    registerUncontended<std::recursive_mutex>("<std::recursive_mutex>", After);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nRatios (below 1: QMutex is faster):\n");
    for (const std::string& when : {Before, After}) {
        reporter.printRatio("uncontended " + when + " QMutex / std::mutex", "uncontended" + when + "<QMutex>",
                            "uncontended" + when + "<std::mutex>");
        reporter.printRatio("uncontended " + when + " QMutex / recursive_mutex", "uncontended" + when + "<QMutex>",
                            "uncontended" + when + "<std::recursive_mutex>");
    }
    for (int threads : {2, 4, 8})
        reporter.printRatio(std::to_string(threads) + " threads QMutex / recursive_mutex",
                            contendedName("<QMutex>", threads), contendedName("<std::recursive_mutex>", threads));

    const auto ours = turnsPerThread<QMutex>(4, std::chrono::milliseconds(500));
    const auto reference = turnsPerThread<std::recursive_mutex>(4, std::chrono::milliseconds(500));
    std::printf("\nTurns per thread of 4 in 0.5 s (fewest / most):\n");
    std::printf("  QMutex                %10lld / %10lld\n", static_cast<long long>(ours.first),
                static_cast<long long>(ours.second));
    std::printf("  std::recursive_mutex  %10lld / %10lld\n", static_cast<long long>(reference.first),
                static_cast<long long>(reference.second));
    benchmark::Shutdown();
    return 0;
}
