// The window tests' application, X connection, recording targets and pumping helpers.
#include "WindowFixture.h"

#include "VrEventRecord.h"
#include "platform/VrPlatform.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

VR_IMPLEMENT(Recorder, VrObject)

int32_t Recorder::handleDefault(VrObject* sender, VrSelector selector, void* data)
{
    int32_t result = answer;
    if (react) {
        int32_t reacted = react(sender, selector, data);
        if (reacted >= 0)
            result = reacted;
    }
    Entry entry;
    entry.sender = sender;
    entry.selector = selector;
    entry.data = data;
    uint16_t type = vrSelectorType(selector);
    bool carriesEvent = type != MsgCommand && type != MsgUpdate && type != MsgChore && type != MsgTimeout;
    if (carriesEvent && data)
        entry.event = *static_cast<const VrEventRecord*>(data);
    got.push_back(entry);
    return result;
}

std::vector<Recorder::Entry> Recorder::ofType(uint16_t type) const
{
    std::vector<Entry> found;
    for (const Entry& entry : got)
        if (vrSelectorType(entry.selector) == type)
            found.push_back(entry);
    return found;
}

int Recorder::count(VrSelector selector) const
{
    int n = 0;
    for (const Entry& entry : got)
        n += entry.selector == selector;
    return n;
}

VR_MESSAGE_MAP(TestShell) = {
    VR_MAP(MsgChore, TestShell::IdLayout, &TestShell::onLayout),
};

VR_IMPLEMENT_MAP(TestShell, VrComposite)

TestShell::~TestShell() = default;

void TestShell::create()
{
    VrComposite::create();
    recalc();
}

void TestShell::recalc()
{
    loop->addChore(this, IdLayout);
    setStateBits(FlagDirty);
}

void TestShell::layout()
{
    layouts++;
    VrComposite::layout();
}

int32_t TestShell::onLayout(VrObject*, VrSelector, void*)
{
    layout();
    return 0;
}

VR_IMPLEMENT(FocusWindow, VrWindow)

void WindowTest::SetUp()
{
    watchdog = std::make_unique<VrTestWatchdog>(60);
    peer = XOpenDisplay(nullptr);
    ASSERT_NE(peer, nullptr) << "the window tests need an X server (DISPLAY)";
    static char name[] = "windowtest";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    app = new VrApp("windowtest", "Corvane");
    app->init(argc, argv, true);
    app->create();
    loop = app->eventLoop();
}

void WindowTest::TearDown()
{
    delete app;
    app = nullptr;
    if (peer)
        XCloseDisplay(peer);
    watchdog.reset();
}

void WindowTest::pump(int ms)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        app->runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    app->runPending();
}

bool WindowTest::pumpUntil(const std::function<bool()>& condition, int ms)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        app->runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

WindowTest::ServerView WindowTest::serverView(const VrWindow* window)
{
    ServerView view;
    // The application's requests first, then what the server made of them.
    app->platform()->sync();
    XSync(peer, False);
    XWindowAttributes attributes{};
    if (!window->id() || !XGetWindowAttributes(peer, Window(window->id()), &attributes))
        return view;
    view.x = attributes.x;
    view.y = attributes.y;
    view.width = attributes.width;
    view.height = attributes.height;
    view.viewable = attributes.map_state == IsViewable;
    view.mapped = attributes.map_state != IsUnmapped;
    Window child = None;
    XTranslateCoordinates(peer, Window(window->id()), DefaultRootWindow(peer), 0, 0, &view.rootX, &view.rootY,
                          &child);
    return view;
}

void WindowTest::realize(VrWindow* shell)
{
    shell->create();
    shell->show();
    ASSERT_TRUE(pumpUntil([&] { return serverView(shell).viewable; })) << "the shell never became viewable";
    pump(30);
}

void WindowTest::movePointer(int rootX, int rootY)
{
    XTestFakeMotionEvent(peer, -1, rootX, rootY, CurrentTime);
    XSync(peer, False);
}

void WindowTest::button(unsigned number, bool press)
{
    XTestFakeButtonEvent(peer, number, press, CurrentTime);
    XSync(peer, False);
}

void WindowTest::key(unsigned long keysym, bool press)
{
    XTestFakeKeyEvent(peer, XKeysymToKeycode(peer, keysym), press, CurrentTime);
    XSync(peer, False);
}
