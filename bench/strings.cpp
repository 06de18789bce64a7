// VrString append, arg and format against std::string with snprintf doing the
// same work; prints each as a time ratio (VrString / reference) of this run.
#include "VrString.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// Runs three pairs of benchmarks, each pair producing the same kind of text once with VrString and
// once with std::string, helped by snprintf where values are formatted. The reporter stores each
// time under the name of the benchmark function while the results are printed, and main then looks
// up both names of a pair to print their ratio. Renaming a benchmark function therefore means
// changing the name in main as well.
const char* const Pieces[] = {"alpha", ", ", "beta gamma", "; ", "d", "epsilon zeta eta", "\n"};

void vrAppend(benchmark::State& state)
{
    for (auto _ : state) {
        // The string starts empty in every pass, so the cost of growing it is measured too.
        VrString s;
        // The pieces hold 37 characters together; 28 full cycles and four more pieces give a text
        // of 1055 characters.
        for (int i = 0; i < 200; ++i)
            s.append(Pieces[i % 7]);
        benchmark::DoNotOptimize(s.text());
    }
}

void stdAppend(benchmark::State& state)
{
    for (auto _ : state) {
        std::string s;
        for (int i = 0; i < 200; ++i)
            s.append(Pieces[i % 7]);
        benchmark::DoNotOptimize(s.data());
    }
}

void vrArg(benchmark::State& state)
{
    int line = 0;
    for (auto _ : state) {
        VrString s("File '%1' not found at line %2 (code 0x%3)");
        // Each call works on the result of the one before, so the three values fill %1, %2 and %3
        // in turn; the last is written in base 16.
        s.arg("images/picture.png").arg(++line).arg(0xFFFAU, 0, 16);
        benchmark::DoNotOptimize(s.text());
    }
}

void stdArg(benchmark::State& state)
{
    int line = 0;
    for (auto _ : state) {
        char buffer[256];
        // snprintf returns the full length even when it cuts the text, so n is right for the copy
        // only while the line fits into the buffer.
        int n = snprintf(buffer, sizeof buffer, "File '%s' not found at line %d (code 0x%X)", "images/picture.png",
                         ++line, 0xFFFAU);
        std::string s(buffer, static_cast<size_t>(n));
        benchmark::DoNotOptimize(s.data());
    }
}

void vrFormat(benchmark::State& state)
{
    int line = 0;
    for (auto _ : state) {
        VrString s;
        s.format("%s:%d: %s (%.2f ms)", "src/VrString.cpp", ++line, "the block was resized", 1.25);
        benchmark::DoNotOptimize(s.text());
    }
}

void stdFormat(benchmark::State& state)
{
    int line = 0;
    for (auto _ : state) {
        char buffer[256];
        int n = snprintf(buffer, sizeof buffer, "%s:%d: %s (%.2f ms)", "src/VrString.cpp", ++line,
                         "the block was resized", 1.25);
        std::string s(buffer, static_cast<size_t>(n));
        benchmark::DoNotOptimize(s.data());
    }
}

// Keeps each benchmark's time per iteration while printing as usual.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // A failed run has no usable time and is left out; a later run with the same name replaces
        // the earlier one. The values are nanoseconds as long as no registration picks another
        // unit.
        for (const Run& run : runs)
            if (!run.error_occurred)
                nanoseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatio(const char* what, const char* ours, const char* reference) const
    {
        auto a = nanoseconds.find(ours);
        auto b = nanoseconds.find(reference);
        // A benchmark left out by a command-line filter has no entry, so its pair prints no line.
        if (a == nanoseconds.end() || b == nanoseconds.end() || b->second <= 0)
            return;
        printf("%-8s VrString / std::string+snprintf = %.2f  (%.1f ns vs %.1f ns)\n", what, a->second / b->second,
               a->second, b->second);
    }

private:
    std::map<std::string, double> nanoseconds;
};

} // namespace

BENCHMARK(vrAppend);
BENCHMARK(stdAppend);
BENCHMARK(vrArg);
BENCHMARK(stdArg);
BENCHMARK(vrFormat);
BENCHMARK(stdFormat);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printf("\nRatios (below 1: VrString is faster):\n");
    reporter.printRatio("append", "vrAppend", "stdAppend");
    reporter.printRatio("arg", "vrArg", "stdArg");
    reporter.printRatio("format", "vrFormat", "stdFormat");
    benchmark::Shutdown();
    return 0;
}
