// The event loop against a bare poll + eventfd program doing the same work, in one run:
// the round trip of a message posted from another thread and answered back to it, and how
// late 100 ticks of a re-armed 10 ms timer fire, against the better of the two ways a bare
// program waits for a tick (poll with a millisecond time-out, or a timerfd). Prints each as a
// ratio (loop / bare).
#include "VrEventLoop.h"
#include "VrProcess.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Measures two things on the event loop and again on plain poll, and prints the times with their
// ratios. For the round trip the loop runs on the calling thread while a second thread posts a
// message and blocks on an eventfd until the handler answers; the bare version plays the same game
// with two eventfds. For the timer a handler re-arms itself after each tick, while the bare
// version waits in poll until a due time. One loop object serves both measurements, and each run
// ends when a handler calls stop.
constexpr int RoundTrips = 20000;
constexpr int Ticks = 100;
constexpr int TickMs = 10;

double microsecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

void signal(int fd)
{
    uint64_t one = 1;
    if (write(fd, &one, sizeof one) != sizeof one)
        std::perror("eventfd write");
}

void waitFor(int fd)
{
    // A poll cut short by a Unix signal returns -1 and is simply repeated.
    pollfd entry{fd, POLLIN, 0};
    while (poll(&entry, 1, -1) < 0) {
    }
    // The read takes the whole count and resets it to 0, so the next wait blocks until a new
    // write.
    uint64_t count = 0;
    if (read(fd, &count, sizeof count) != sizeof count)
        std::perror("eventfd read");
}

// Answers each posted message by waking the thread that posted it; the last one stops the loop.
class Echo : public VrObject {
public:
    Echo(VrEventLoop& loop, int answerFd) : loop(loop), answerFd(answerFd) {}
    int32_t handle(VrObject*, VrSelector selector, void*) override
    {
        if (vrSelectorId(selector) == 2) {
            loop.stop(0);
            return 1;
        }
        signal(answerFd);
        return 1;
    }

private:
    VrEventLoop& loop;
    int answerFd;
};

double loopRoundTrip(VrEventLoop& loop)
{
    int answer = eventfd(0, EFD_CLOEXEC);
    Echo echo(loop, answer);
    double elapsed = 0;
    std::thread poster([&] {
        Clock::time_point start = Clock::now();
        for (int i = 0; i < RoundTrips; i++) {
            // Only one message is under way at a time, so this measures the delay of each trip and
            // not how many messages the loop can take in bulk.
            loop.post(nullptr, &echo, vrSelector(MsgCommand, 1));
            waitFor(answer);
        }
        // Taken before the stopping message is posted, so ending the loop is not counted.
        elapsed = microsecondsSince(start);
        loop.post(nullptr, &echo, vrSelector(MsgCommand, 2));
    });
    loop.run();
    // After the join, elapsed can be read without a lock, and the poster no longer uses answer or
    // echo.
    poster.join();
    close(answer);
    return elapsed / RoundTrips;
}

double bareRoundTrip()
{
    int request = eventfd(0, EFD_CLOEXEC);
    int answer = eventfd(0, EFD_CLOEXEC);
    std::thread server([&] {
        for (int i = 0; i < RoundTrips; i++) {
            waitFor(request);
            signal(answer);
        }
    });
    // The clock may start before the server waits: an eventfd keeps its count, so an early request
    // is not lost.
    Clock::time_point start = Clock::now();
    for (int i = 0; i < RoundTrips; i++) {
        signal(request);
        waitFor(answer);
    }
    double elapsed = microsecondsSince(start);
    server.join();
    close(request);
    close(answer);
    return elapsed / RoundTrips;
}

class Ticker : public VrObject {
public:
    explicit Ticker(VrEventLoop& loop) : loop(loop) {}
    int32_t handle(VrObject*, VrSelector, void*) override
    {
        lateness.push_back(microsecondsSince(due));
        if (int(lateness.size()) == Ticks) {
            loop.stop(0);
            return 1;
        }
        arm();
        return 1;
    }
    void arm()
    {
        // The due time is fixed before the timer is armed, so the cost of addTimeout counts as
        // lateness. It starts from now and not from the previous due time, so delays do not add up
        // over the ticks.
        due = Clock::now() + std::chrono::milliseconds(TickMs);
        loop.addTimeout(this, 1, TickMs);
    }

    std::vector<double> lateness;

private:
    VrEventLoop& loop;
    Clock::time_point due;
};

double mean(const std::vector<double>& values)
{
    double sum = 0;
    for (double value : values)
        sum += value;
    return values.empty() ? 0 : sum / double(values.size());
}

double loopLateness(VrEventLoop& loop)
{
    Ticker ticker(loop);
    ticker.arm();
    loop.run();
    return mean(ticker.lateness);
}

double bareLateness()
{
    // Nothing writes to this descriptor; it only gives poll something to watch until its timeout.
    int wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::vector<double> lateness;
    for (int i = 0; i < Ticks; i++) {
        Clock::time_point due = Clock::now() + std::chrono::milliseconds(TickMs);
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::microseconds>(due - Clock::now()).count();
            if (left <= 0)
                break;
            // Rounded up, as a wait in milliseconds must be so as not to wake early.
            pollfd entry{wake, POLLIN, 0};
            // With 9400 us left this waits (9400 + 999) / 1000 = 10 ms.
            poll(&entry, 1, int((left + 999) / 1000));
        }
        lateness.push_back(microsecondsSince(due));
    }
    close(wake);
    return mean(lateness);
}

// The same ticks from a timerfd armed for each tick's due time, at the kernel's resolution.
double timerfdLateness()
{
    int timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    std::vector<double> lateness;
    for (int i = 0; i < Ticks; i++) {
        Clock::time_point due = Clock::now() + std::chrono::milliseconds(TickMs);
        itimerspec when{};
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(due.time_since_epoch()).count();
        when.it_value.tv_sec = time_t(ns / 1000000000);
        when.it_value.tv_nsec = long(ns % 1000000000);
        timerfd_settime(timer, TFD_TIMER_ABSTIME, &when, nullptr);
        waitFor(timer);
        lateness.push_back(microsecondsSince(due));
    }
    close(timer);
    return mean(lateness);
}

} // namespace

int main(int argc, char** argv)
{
    VrProcess process(argc, argv);
    VrEventLoop loop;
    double bareTrip = bareRoundTrip();
    double loopTrip = loopRoundTrip(loop);
    double pollLate = bareLateness();
    double timerfdLate = timerfdLateness();
    double bareLate = std::min(pollLate, timerfdLate);
    double loopLate = loopLateness(loop);
    std::printf("posted message round trip: loop %.2f us, bare poll+eventfd %.2f us, ratio %.2f\n", loopTrip,
                bareTrip, loopTrip / bareTrip);
    std::printf("timer lateness over %d ticks of %d ms: loop %.1f us, bare poll %.1f us, bare timerfd %.1f us, "
                "ratio to the better %.2f\n",
                Ticks, TickMs, loopLate, pollLate, timerfdLate, loopLate / std::max(bareLate, 1.0));
    return 0;
}
