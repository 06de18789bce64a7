// How quickly the test program answers a click while it is loaded: both viewers shown, "Maximum
// Points:" 1,000,000 and "Add Points:" 1,000. A child process runs the program's window; this
// process clicks "Use Turbo" through XTest every two seconds and polls the server's pixels of the
// button until its mark changes, then asks the window to close as a close button does and times
// its end. Prints the click latencies (median, 90th percentile, largest) and the close time.
// Usage: bench_respond [seconds (180)] [maximum points (1000000)] [added per tick (1000)]
// Xlib's window type would clash with the program's window class.
#define Window XWindow
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#undef Window

#include "VrApp.h"
#include "VrCheckButton.h"
#include "VrProcess.h"
#include "VrRootWindow.h"
#include "Window.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Where the button lies on the screen, and the window to close.
struct Target {
    int x = 0, y = 0, width = 0, height = 0;
    unsigned long shell = 0;
};

VrCheckButton* findCheckButton(VrWindow* window, const char* text)
{
    for (VrWindow* child = window->getFirst(); child; child = child->getNext()) {
        if (auto* button = dynamic_cast<VrCheckButton*>(child); button && button->getText() == text)
            return button;
        if (VrCheckButton* found = findCheckButton(child, text))
            return found;
    }
    return nullptr;
}

void pump(VrApp& application, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        application.runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The program, loaded; tells the parent where the button is, then runs until closed.
int runProgram(char* name, int report, uint32_t maximum, uint32_t added)
{
    int noArguments = 1;
    char* arguments[] = {name, nullptr};
    VrProcess process(noArguments, arguments);
    VrApp application("quadrivu", "Corvane");
    application.init(noArguments, arguments);
    if (!application.isDisplayOpen())
        return 1;
    auto* window = new Window(&application);
    application.create();
    window->show(PlacementScreen);
    window->onCmdFancyViewer(nullptr, 0, nullptr);
    pump(application, 1500);
    VrCheckButton* turbo = findCheckButton(window, "Use Turbo");
    if (!turbo)
        return 1;
    Target target;
    turbo->translateCoordinatesTo(target.x, target.y, application.getRootWindow(), 0, 0);
    target.width = turbo->getWidth();
    target.height = turbo->getHeight();
    target.shell = static_cast<unsigned long>(window->id());
    window->setPointCounts(maximum, added);
    if (write(report, &target, sizeof target) != ssize_t(sizeof target))
        return 1;
    close(report);
    return application.run();
}

std::vector<unsigned char> grab(Display* display, const Target& target)
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), target.x, target.y, unsigned(target.width),
                              unsigned(target.height), AllPlanes, ZPixmap);
    std::vector<unsigned char> bytes;
    if (image) {
        bytes.assign(image->data, image->data + size_t(image->bytes_per_line) * size_t(image->height));
        XDestroyImage(image);
    }
    return bytes;
}

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(share * double(values.size())))];
}

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 180.0;
    const uint32_t maximum = argc > 2 ? uint32_t(std::atol(argv[2])) : 1000000;
    const uint32_t added = argc > 3 ? uint32_t(std::atol(argv[3])) : 1000;
    int report[2];
    if (pipe(report) != 0)
        return 1;
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        _exit(runProgram(argv[0], report[1], maximum, added));
    }
    close(report[1]);
    Target target;
    if (read(report[0], &target, sizeof target) != ssize_t(sizeof target)) {
        std::fprintf(stderr, "bench_respond: the program did not start\n");
        return 1;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "bench_respond: no X display\n");
        return 1;
    }
    std::printf("respond: %.0f s, both viewers, up to %u points, %u added per tick\n", seconds, maximum, added);
    std::printf("%8s %12s\n", "second", "click ms");
    std::fflush(stdout);
    const int centreX = target.x + target.height / 2, centreY = target.y + target.height / 2;
    std::vector<double> latencies;
    const auto start = Clock::now();
    // A click that never shows within this long counts as this long.
    constexpr double GiveUpMs = 60000;
    while (millisecondsSince(start) < seconds * 1000) {
        const std::vector<unsigned char> before = grab(display, target);
        XTestFakeMotionEvent(display, DefaultScreen(display), centreX, centreY, CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XSync(display, False);
        const auto clicked = Clock::now();
        while (grab(display, target) == before && millisecondsSince(clicked) < GiveUpMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        latencies.push_back(millisecondsSince(clicked));
        std::printf("%8.0f %12.1f\n", millisecondsSince(start) / 1000, latencies.back());
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    }

    XClientMessageEvent message{};
    message.type = ClientMessage;
    message.window = target.shell;
    message.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    message.format = 32;
    message.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    message.data.l[1] = CurrentTime;
    XSendEvent(display, target.shell, False, NoEventMask, reinterpret_cast<XEvent*>(&message));
    XSync(display, False);
    const auto closing = Clock::now();
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0 && millisecondsSince(closing) < GiveUpMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const double closeMs = millisecondsSince(closing);
    if (waitpid(child, &status, WNOHANG) == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    XCloseDisplay(display);
    std::printf("clicks %zu: median %.1f ms, 90th percentile %.1f ms, largest %.1f ms\n", latencies.size(),
                percentile(latencies, 0.5), percentile(latencies, 0.9), percentile(latencies, 1.0));
    std::printf("window closed in %.1f ms\n", closeMs);
    return 0;
}
