// A soak of the test program's window: both viewers shown, a constant number of points renewed by
// every tick, and the resident size sampled while it runs. Prints the curve and the last sample
// against the one at minute 1; a leak in drawing shows as a ratio above 1.
// Usage: bench_soak [minutes (default 10)] [maximum points (2000)] [added per tick (1000)]
#include "VrApp.h"
#include "VrMessages.h"
#include "VrProcess.h"
#include "Window.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace {

double residentMegabytes()
{
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char** argv)
{
    const double minutes = argc > 1 ? std::atof(argv[1]) : 10.0;
    const uint32_t maximum = argc > 2 ? uint32_t(std::atol(argv[2])) : 2000;
    const uint32_t added = argc > 3 ? uint32_t(std::atol(argv[3])) : 1000;
    int noArguments = 1;
    VrProcess process(noArguments, argv);
    VrApp application("quadrivu", "Corvane");
    application.init(noArguments, argv);
    if (!application.isDisplayOpen()) {
        std::fprintf(stderr, "bench_soak: no X display\n");
        return 1;
    }
    auto* window = new Window(&application);
    application.create();
    window->show(PlacementScreen);
    window->onCmdFancyViewer(nullptr, 0, nullptr);
    window->setPointCounts(maximum, added);

    std::printf("soak: %.1f min, both viewers, %u points, %u added per tick\n", minutes, maximum, added);
    std::printf("%8s %12s\n", "minute", "resident MB");
    std::fflush(stdout);
    std::atomic<bool> finished{false};
    double atMinuteOne = 0, last = 0;
    // Sampled beside the loop; the only thing it does to the loop is post the quit at the end.
    std::thread sampler([&] {
        const auto start = std::chrono::steady_clock::now();
        const auto step = std::chrono::seconds(30);
        for (int sample = 1;; sample++) {
            const auto due = start + step * sample;
            while (!finished && std::chrono::steady_clock::now() < due)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (finished)
                return;
            const double minute = sample * 0.5;
            last = residentMegabytes();
            if (minute == 1.0)
                atMinuteOne = last;
            std::printf("%8.1f %12.1f\n", minute, last);
            std::fflush(stdout);
            if (minute >= minutes) {
                application.post(nullptr, &application, vrSelector(MsgCommand, VrApp::IdQuit));
                return;
            }
        }
    });
    const int code = application.run();
    finished = true;
    sampler.join();
    if (atMinuteOne > 0)
        std::printf("resident at the end / at minute 1: %.3f\n", last / atMinuteOne);
    return code;
}
