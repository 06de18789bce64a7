// The button tests' fixture: a real X server, XTest input, XGetImage read-back and the XKB
// bell notifications of the server; never a mock.
#include "ButtonsFixture.h"

#include "platform/VrPlatform.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <bit>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

VR_IMPLEMENT(CommandRecorder, VrObject)

int32_t CommandRecorder::handleDefault(VrObject* sender, VrSelector selector, void* data)
{
    got.push_back(Entry{sender, selector, reinterpret_cast<intptr_t>(data)});
    for (uint16_t type : handles)
        if (vrSelectorType(selector) == type)
            return 1;
    return 0;
}

std::vector<intptr_t> CommandRecorder::commands() const
{
    std::vector<intptr_t> values;
    for (const Entry& entry : got)
        if (vrSelectorType(entry.selector) == MsgCommand)
            values.push_back(entry.value);
    return values;
}

std::vector<VrSelector> CommandRecorder::commandSelectors() const
{
    std::vector<VrSelector> selectors;
    for (const Entry& entry : got)
        if (vrSelectorType(entry.selector) == MsgCommand)
            selectors.push_back(entry.selector);
    return selectors;
}

int CommandRecorder::count(uint16_t type) const
{
    int n = 0;
    for (const Entry& entry : got)
        n += vrSelectorType(entry.selector) == type;
    return n;
}

void ButtonsTest::SetUp()
{
    watchdog = std::make_unique<VrTestWatchdog>(60);
    char pattern[] = "/tmp/vrbuttons.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    configDirectory = pattern;
    setenv("XDG_CONFIG_HOME", configDirectory.c_str(), 1);
    peer = XOpenDisplay(nullptr);
    ASSERT_NE(peer, nullptr) << "the button tests need an X server (DISPLAY)";
    int event = 0, error = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(peer, &event, &error, &major, &minor));
    int opcode = 0, xkbError = 0;
    int xkbMajor = XkbMajorVersion, xkbMinor = XkbMinorVersion;
    ASSERT_TRUE(XkbQueryExtension(peer, &opcode, &xkbEventBase, &xkbError, &xkbMajor, &xkbMinor));
    XkbSelectEvents(peer, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    XSync(peer, False);
    app = std::make_unique<VrApp>("buttons", "Corvane");
    static char name[] = "buttons";
    char* argv[] = {name, nullptr};
    int argc = 1;
    app->init(argc, argv);
    app->create();
    loop = app->eventLoop();
}

void ButtonsTest::TearDown()
{
    // No key or button stays held for the next test. The loop does not run again: targets
    // that lived in the test body are gone.
    if (peer) {
        XTestFakeButtonEvent(peer, 1, False, CurrentTime);
        for (KeySym modifier : {XK_Alt_L, XK_Shift_L, XK_Control_L})
            XTestFakeKeyEvent(peer, XKeysymToKeycode(peer, modifier), False, CurrentTime);
        XSync(peer, False);
    }
    app.reset();
    if (peer)
        XCloseDisplay(peer);
    std::filesystem::remove_all(configDirectory);
    watchdog.reset();
}

VrTopWindow* ButtonsTest::shell(int32_t w, int32_t h)
{
    return new VrTopWindow(app.get(), "Buttons", nullptr, nullptr, DecorAll, 40, 40, w, h);
}

void ButtonsTest::pump(int ms)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        app->runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    app->runPending();
}

bool ButtonsTest::pumpUntil(const std::function<bool()>& condition, int ms)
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

void ButtonsTest::settle()
{
    app->platform()->sync();
    XSync(peer, False);
    pump(40);
    while (loop->hasIdleWork())
        app->runPending();
}

void ButtonsTest::realize(VrTopWindow* window)
{
    window->create();
    window->show();
    ASSERT_TRUE(pumpUntil([&] {
        app->platform()->sync();
        XWindowAttributes attributes{};
        return window->id() && XGetWindowAttributes(peer, Window(window->id()), &attributes) &&
               attributes.map_state == IsViewable;
    })) << "the window never became viewable";
    XSetInputFocus(peer, Window(window->id()), RevertToParent, CurrentTime);
    XSync(peer, False);
    settle();
}

Pixels ButtonsTest::read(const VrWindow* window)
{
    Pixels out;
    out.width = window->getWidth();
    out.height = window->getHeight();
    app->platform()->sync();
    XSync(peer, False);
    XImage* image = XGetImage(peer, Window(window->id()), 0, 0, unsigned(out.width), unsigned(out.height),
                              AllPlanes, ZPixmap);
    EXPECT_NE(image, nullptr);
    if (!image)
        return out;
    Visual* visual = DefaultVisual(peer, DefaultScreen(peer));
    auto channel = [](unsigned long pixel, unsigned long mask) {
        unsigned long value = (pixel & mask) >> std::countr_zero(mask);
        unsigned long top = mask >> std::countr_zero(mask);
        return uint32_t((value * 255 + top / 2) / top);
    };
    for (int row = 0; row < out.height; ++row)
        for (int column = 0; column < out.width; ++column) {
            unsigned long pixel = XGetPixel(image, column, row);
            out.colours.push_back(makeColour(channel(pixel, visual->red_mask), channel(pixel, visual->green_mask),
                                             channel(pixel, visual->blue_mask)));
        }
    XDestroyImage(image);
    return out;
}

void ButtonsTest::moveTo(const VrWindow* window, int x, int y)
{
    app->platform()->sync();
    int rootX = 0, rootY = 0;
    Window child = None;
    XTranslateCoordinates(peer, Window(window->id()), DefaultRootWindow(peer), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(peer, -1, rootX, rootY, CurrentTime);
    XSync(peer, False);
    pump();
}

void ButtonsTest::button(bool press)
{
    XTestFakeButtonEvent(peer, 1, press, CurrentTime);
    XSync(peer, False);
    pump();
}

void ButtonsTest::key(unsigned long keysym, bool press)
{
    KeyCode code = XKeysymToKeycode(peer, keysym);
    ASSERT_NE(code, 0) << "no key for keysym " << keysym;
    XTestFakeKeyEvent(peer, code, press, CurrentTime);
    XSync(peer, False);
    pump();
}

void ButtonsTest::tap(unsigned long keysym)
{
    key(keysym, true);
    key(keysym, false);
}

int ButtonsTest::bells()
{
    XSync(peer, False);
    int rung = 0;
    while (XPending(peer)) {
        XEvent event;
        XNextEvent(peer, &event);
        if (event.type == xkbEventBase &&
            reinterpret_cast<XkbAnyEvent*>(&event)->xkb_type == XkbBellNotify)
            ++rung;
    }
    return rung;
}

bool ButtonsTest::pointerFree()
{
    int status = XGrabPointer(peer, DefaultRootWindow(peer), False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                              None, None, CurrentTime);
    if (status == GrabSuccess)
        XUngrabPointer(peer, CurrentTime);
    XSync(peer, False);
    return status == GrabSuccess;
}
