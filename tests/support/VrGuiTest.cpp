// VrGuiTest: the application, its private settings directory and the loops of the GUI tests.
#include "VrGuiTest.h"

#include "VrEventLoop.h"
#include "VrWindow.h"
#include "platform/VrNativeEvent.h"
#include "platform/VrPlatform.h"

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The loop's clock while a test has frozen it, in microseconds.
std::atomic<int64_t> frozenMicros{0};

// Reads a file-level variable rather than fixture state, so the time set by freezeClock and moved
// by passTime is shared by the whole process.
int64_t frozenClock()
{
    return frozenMicros.load();
}

} // namespace

VrGuiTest::VrGuiTest(std::string name, Start start, int watchdogSeconds)
    : name(std::move(name)), when(start), watchdogSeconds(watchdogSeconds)
{
}

void VrGuiTest::SetUp()
{
    // Made before everything else and reset last in TearDown, so the connections, the start and
    // the shutdown all happen while it exists.
    watchdog = std::make_unique<VrTestWatchdog>(watchdogSeconds);
    std::string pattern = "/tmp/vr" + name + ".XXXXXX";
    // mkdtemp overwrites the six X's in place, so it needs a writable, null-terminated buffer.
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    ASSERT_NE(mkdtemp(path.data()), nullptr);
    // Set only after mkdtemp succeeded; until then it stays empty, and TearDown takes that to mean
    // there is nothing to remove.
    configDirectory = path.data();
    // The settings written at exit go here, never to the user's own.
    setenv("XDG_CONFIG_HOME", configDirectory.c_str(), 1);
    // A fatal assertion leaves only the function it stands in, so without this wrapper SetUp would
    // carry on after open had failed.
    ASSERT_NO_FATAL_FAILURE(peer.open());
    app = std::make_unique<VrApp>(name.c_str(), "Corvane");
    if (when == Start::InSetUp) {
        ASSERT_NO_FATAL_FAILURE(start());
    }
}

void VrGuiTest::TearDown()
{
    // The application goes before its directory, because it writes its settings there on exit.
    app.reset();
    peer.close();
    if (!configDirectory.empty())
        std::filesystem::remove_all(configDirectory);
    watchdog.reset();
}

// With Start::ByTest, loop stays null until the test calls this, so the helpers that use loop must
// wait until then.
void VrGuiTest::start()
{
    // The program's arguments stay alive as long as the application may look at them.
    static std::string programName;
    static char* argv[2] = {};
    programName = name;
    // Taken again on each start, since assigning programName may move its characters. argv[1]
    // stays null and ends the list.
    argv[0] = programName.data();
    int argc = 1;
    app->init(argc, argv);
    ASSERT_TRUE(app->isDisplayOpen()) << "the application could not open the display";
    app->create();
    loop = app->eventLoop();
}

void VrGuiTest::pumpIdle()
{
    // The bound turns idle work that keeps renewing itself into a test failure instead of a hang.
    for (int turns = 0; turns < 100000; turns++)
        if (loop->runPending() && !loop->hasIdleWork())
            return;
    FAIL() << "the loop never ran out of idle work";
}

bool VrGuiTest::runUntil(const std::function<bool()>& condition, int timeoutMs)
{
    // The deadline is looked at only between events, so a slow handler can carry the wait past it.
    int64_t deadline = VrPlatform::monotonicMs() + timeoutMs;
    VrObject ticker;
    while (!condition()) {
        if (VrPlatform::monotonicMs() > deadline) {
            // The timer is registered under the address of the local ticker, so both ways out
            // remove it before ticker is destroyed.
            loop->removeTimeout(&ticker, 1);
            return false;
        }
        // A short timer bounds the wait, so the condition is looked at again soon.
        loop->addTimeout(&ticker, 1, 10);
        VrNativeEvent event;
        if (loop->nextEvent(event, true))
            loop->dispatchMessage(event);
    }
    loop->removeTimeout(&ticker, 1);
    return true;
}

void VrGuiTest::pump(int ms)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        app->runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Gives at least one turn even when ms is 0 and the loop above is skipped.
    app->runPending();
}

void VrGuiTest::freezeClock()
{
    // Starts from the loop's present time, before the clock is switched, so pending timers see no
    // jump.
    frozenMicros = loop->now();
    loop->setClock(&frozenClock);
}

void VrGuiTest::passTime(int ms)
{
    // passTime(3) moves the clock three times by 1000 microseconds and runs the loop four times;
    // passTime(0) runs it once with the time unchanged.
    for (int step = 0; step < ms; step++) {
        frozenMicros += 1000;
        app->runPending();
    }
    app->runPending();
}

bool VrGuiTest::pumpUntil(const std::function<bool()>& condition, int ms)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!condition()) {
        // Checked after the condition, so a condition that already holds succeeds even with ms 0.
        // The limit is real time, which keeps it working while the loop's clock is frozen.
        if (std::chrono::steady_clock::now() >= end)
            return false;
        app->runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void VrGuiTest::realize(VrWindow* window)
{
    window->create();
    window->show();
    ASSERT_TRUE(pumpUntil([&] { return window->id() && serverView(window).viewable; }))
        << "the window never became viewable";
    // The X server refuses the focus to a window that is not viewable, hence the wait before it.
    peer.focus(window->id());
    settle();
}

void VrGuiTest::settle()
{
    app->platform()->sync();
    peer.sync();
    pump(40);
    // Has no turn limit of its own, unlike pumpIdle.
    while (loop->hasIdleWork())
        app->runPending();
}

void VrGuiTest::moveTo(const VrWindow* window, int x, int y)
{
    // A move or resize still queued in the application must reach the server first, or the peer
    // would translate the point from the window's old position.
    app->platform()->sync();
    peer.movePointerIn(window->id(), x, y);
    pump(30);
}

void VrGuiTest::button(bool press, unsigned number)
{
    peer.button(number, press);
    pump(30);
}

VrGuiTest::ServerView VrGuiTest::serverView(const VrWindow* window)
{
    ServerView view;
    // The application's requests first, then what the server made of them.
    app->platform()->sync();
    Display* display = peer.display();
    XSync(display, False);
    XWindowAttributes attributes{};
    // Without a window id, or when the query fails, the caller gets the default view: all zero,
    // neither viewable nor mapped.
    if (!window->id() || !XGetWindowAttributes(display, Window(window->id()), &attributes))
        return view;
    view.x = attributes.x;
    view.y = attributes.y;
    view.width = attributes.width;
    view.height = attributes.height;
    view.viewable = attributes.map_state == IsViewable;
    // A mapped window with an unmapped ancestor is mapped but not viewable.
    view.mapped = attributes.map_state != IsUnmapped;
    Window child = None;
    // attributes.x and y are relative to the parent, so the root position is asked for separately.
    // A borderless window at 10,20 in a parent whose origin is at 100,50 gives 110,70.
    XTranslateCoordinates(display, Window(window->id()), DefaultRootWindow(display), 0, 0, &view.rootX, &view.rootY,
                          &child);
    return view;
}

VrTestPixels VrGuiTest::read(const VrWindow* window, int x, int y, int w, int h)
{
    // Everything the application sent is drawn before the peer looks.
    app->platform()->sync();
    peer.sync();
    return peer.pixels(window->id(), x, y, w ? w : window->getWidth(), h ? h : window->getHeight());
}
