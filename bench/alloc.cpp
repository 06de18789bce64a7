// The library's allocator against the C library's: single-thread churn of
// 16 to 8192-byte blocks, churn on 1, 4 and 8 threads, producer/consumer
// frees across threads, and the memory held after a churn phase. The same
// harness linked with mimalloc, jemalloc and tcmalloc runs as child processes
// (bench_alloc_<name> beside this program), a round at a time between ours;
// prints the medians' ratios.
#include "VrMemory.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct Allocator {
    const char* name;
    void* (*allocate)(size_t);
    void (*release)(void*);
};

const Allocator ours{"vr", [](size_t n) { return vr::malloc(n); }, [](void* p) { vr::free(p); }};
const Allocator libc{VR_BENCH_LIBC_NAME, [](size_t n) { return std::malloc(n); }, [](void* p) { std::free(p); }};

constexpr int Slots = 1000;
constexpr long OpsPerThread = 2000000;

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Frees and allocates blocks of 16 to 8192 bytes at random slots, touching each.
void churn(const Allocator& a, long ops, unsigned seed)
{
    std::minstd_rand random(seed);
    std::vector<void*> held(Slots, nullptr);
    for (long i = 0; i < ops; ++i) {
        void*& slot = held[random() % Slots];
        a.release(slot);
        const size_t size = 16 + random() % (8192 - 16 + 1);
        slot = a.allocate(size);
        static_cast<char*>(slot)[0] = 1;
    }
    for (void* block : held)
        a.release(block);
}

double churnRate(const Allocator& a, int threads)
{
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&a, t] { churn(a, OpsPerThread, 17 + t); });
    for (std::thread& worker : workers)
        worker.join();
    return double(OpsPerThread) * threads / seconds(start);
}

// Two pairs: a producer allocates into a ring, its consumer frees from it.
double producerConsumerRate(const Allocator& a)
{
    constexpr long Blocks = 1000000;
    constexpr size_t Ring = 4096;
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (int pair = 0; pair < 2; ++pair) {
        auto ring = std::make_shared<std::vector<std::atomic<void*>>>(Ring);
        workers.emplace_back([&a, ring, pair] {
            std::minstd_rand random(pair + 5);
            for (long i = 0; i < Blocks; ++i) {
                void* block = a.allocate(16 + random() % 1024);
                std::atomic<void*>& cell = (*ring)[size_t(i) % Ring];
                while (cell.load(std::memory_order_acquire))
                    std::this_thread::yield();
                cell.store(block, std::memory_order_release);
            }
        });
        workers.emplace_back([&a, ring] {
            for (long i = 0; i < Blocks; ++i) {
                std::atomic<void*>& cell = (*ring)[size_t(i) % Ring];
                void* block;
                while (!(block = cell.load(std::memory_order_acquire)))
                    std::this_thread::yield();
                cell.store(nullptr, std::memory_order_release);
                a.release(block);
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    return 2.0 * Blocks / seconds(start);
}

long residentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// In a process of its own: resident memory gained over an 8-thread churn
// whose blocks are all freed at its end.
long heldAfterChurn(const Allocator& a)
{
    const long before = residentKiB();
    std::vector<std::thread> workers;
    for (int t = 0; t < 8; ++t)
        workers.emplace_back([&a, t] { churn(a, OpsPerThread / 4, 99 + t); });
    for (std::thread& worker : workers)
        worker.join();
    return std::max(residentKiB() - before, 1L);
}

using Results = std::map<std::string, double>;
using Samples = std::map<std::string, std::vector<double>>;

// One round: each allocator in turn, each workload once.
Results measureRound(const std::vector<const Allocator*>& allocators)
{
    Results round;
    for (const Allocator* a : allocators) {
        const std::string name = a->name;
        round[name + " churn1"] = churnRate(*a, 1);
        round[name + " churn4"] = churnRate(*a, 4);
        round[name + " churn8"] = churnRate(*a, 8);
        round[name + " prodcons"] = producerConsumerRate(*a);
    }
    return round;
}

void addRound(const Results& round, Samples& into)
{
    for (const auto& [key, value] : round)
        into[key].push_back(value);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string selfPath()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    return length > 0 ? std::string(path, size_t(length)) : std::string();
}

// A shell command running program with arguments; appended piece by piece,
// as g++ 12 warns falsely about operator+ on strings at -O3.
std::string commandLine(const std::string& program, const char* arguments)
{
    std::string line(1, '\'');
    line.append(program);
    line.append("' ");
    line.append(arguments);
    return line;
}

// Runs a program of this harness and reads its "name what value" lines.
Results readChild(const std::string& command)
{
    Results read;
    FILE* child = popen(command.c_str(), "r");
    if (!child)
        return read;
    char name[64];
    char what[64];
    double value;
    while (fscanf(child, "%63s %63s %lf", name, what, &value) == 3)
        read[std::string(name) + " " + what] = value;
    pclose(child);
    return read;
}

void printResults(const Results& results)
{
    for (const auto& [key, value] : results)
        printf("%s %.0f\n", key.c_str(), value);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--held") {
        const bool useOurs = argc > 2 && std::strcmp(argv[2], "vr") == 0;
        const Allocator& a = useOurs ? ours : libc;
        printf("%s held %ld\n", a.name, heldAfterChurn(a));
        return 0;
    }
    if (mode == "--round") {
        printResults(measureRound({&libc}));
        return 0;
    }

    // Rounds alternate between all the allocators, the others' in their own
    // programs, so that a machine busy with other work meanwhile slows them
    // alike; the medians are compared, and the spread printed.
    constexpr int Rounds = 5;
    const std::string self = selfPath();
    const std::string folder = self.substr(0, self.rfind('/'));
    const char* others[] = {"mimalloc", "jemalloc", "tcmalloc"};
    Samples samples;
    for (int round = 0; round < Rounds; ++round) {
        addRound(measureRound({&ours, &libc}), samples);
        for (const char* other : others)
            addRound(readChild(commandLine(folder + "/bench_alloc_" + other, "--round")), samples);
    }
    Results results;
    for (const auto& [key, values] : samples) {
        results[key] = median(values);
        printf("%-20s median %12.0f  spread %12.0f .. %.0f\n", key.c_str(), results[key],
               *std::min_element(values.begin(), values.end()), *std::max_element(values.begin(), values.end()));
    }
    Results held = readChild(commandLine(self, "--held vr"));
    held.merge(readChild(commandLine(self, "--held libc")));
    for (const char* other : others)
        held.merge(readChild(commandLine(folder + "/bench_alloc_" + other, "--held libc")));
    printResults(held);
    results.merge(held);

    auto ratio = [&](const char* label, const std::string& a, const std::string& b) {
        const auto x = results.find(a);
        const auto y = results.find(b);
        if (x == results.end() || y == results.end() || y->second <= 0)
            return;
        printf("%-40s = %.2f\n", label, x->second / y->second);
    };
    printf("\nOperations per second, ours / reference (goal >= 1.5 vs glibc at 4 and 8 threads):\n");
    ratio("single-thread churn / glibc", "vr churn1", "glibc churn1");
    ratio("4-thread churn / glibc", "vr churn4", "glibc churn4");
    ratio("8-thread churn / glibc", "vr churn8", "glibc churn8");
    ratio("producer/consumer / glibc", "vr prodcons", "glibc prodcons");
    printf("Against the best of mimalloc, jemalloc and tcmalloc (goal >= 1 / 1.2 = 0.83):\n");
    for (const char* what : {"churn1", "churn4", "churn8", "prodcons"}) {
        std::string bestName;
        double best = 0;
        for (const char* other : others) {
            const auto found = results.find(std::string(other) + " " + what);
            if (found != results.end() && found->second > best) {
                best = found->second;
                bestName = found->first;
            }
        }
        if (!bestName.empty())
            ratio((std::string(what) + " / best (" + bestName.substr(0, bestName.find(' ')) + ")").c_str(),
                  std::string("vr ") + what, bestName);
    }
    printf("Memory held after churn, ours / glibc (goal <= 1.25):\n");
    ratio("held KiB / glibc", "vr held", "glibc held");
    return 0;
}
