// The spinner tests' fixture over the GUI fixture: XTest input in window coordinates, the XKB
// bell notifications of the server and xclip as the other client of the clipboard; never a mock.
#include "SpinnerFixture.h"

#include "platform/VrPlatform.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

VR_IMPLEMENT(SpinRecorder, VrObject)

int32_t SpinRecorder::handleDefault(VrObject* sender, VrSelector selector, void* data)
{
    Entry entry{sender, selector, reinterpret_cast<intptr_t>(data), {}, loop ? loop->now() : 0};
    uint16_t type = vrSelectorType(selector);
    if (dataIsText && data && (type == MsgChanged || type == MsgCommand || type == MsgVerify))
        entry.text = static_cast<const char*>(data);
    got.push_back(entry);
    for (uint16_t handled : handles)
        if (type == handled)
            return 1;
    return 0;
}

std::vector<intptr_t> SpinRecorder::values(uint16_t type) const
{
    std::vector<intptr_t> out;
    for (const Entry& entry : got)
        if (vrSelectorType(entry.selector) == type)
            out.push_back(entry.value);
    return out;
}

std::vector<std::string> SpinRecorder::texts(uint16_t type) const
{
    std::vector<std::string> out;
    for (const Entry& entry : got)
        if (vrSelectorType(entry.selector) == type)
            out.push_back(entry.text);
    return out;
}

std::vector<int64_t> SpinRecorder::times(uint16_t type) const
{
    std::vector<int64_t> out;
    for (const Entry& entry : got)
        if (vrSelectorType(entry.selector) == type)
            out.push_back(entry.when);
    return out;
}

int SpinRecorder::count(uint16_t type) const
{
    int n = 0;
    for (const Entry& entry : got)
        n += vrSelectorType(entry.selector) == type;
    return n;
}

void SpinnerTest::SetUp()
{
    VrGuiTest::SetUp();
    if (HasFatalFailure())
        return;
    int opcode = 0, xkbError = 0;
    int xkbMajor = XkbMajorVersion, xkbMinor = XkbMinorVersion;
    ASSERT_TRUE(XkbQueryExtension(peer.display(), &opcode, &xkbEventBase, &xkbError, &xkbMajor, &xkbMinor));
    XkbSelectEvents(peer.display(), XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    peer.sync();
}

void SpinnerTest::TearDown()
{
    // No key or button stays held for the next test.
    if (peer.display()) {
        peer.button(1, false);
        peer.key(XK_Shift_L, false);
        peer.key(XK_Control_L, false);
    }
    if (clipboardWriter > 0) {
        kill(clipboardWriter, SIGTERM);
        waitpid(clipboardWriter, nullptr, 0);
    }
    VrGuiTest::TearDown();
}

VrTopWindow* SpinnerTest::shell(int32_t w, int32_t h)
{
    return new VrTopWindow(app.get(), "Spinner", nullptr, nullptr, DecorAll, 40, 40, w, h);
}

void SpinnerTest::settle()
{
    app->platform()->sync();
    peer.sync();
    pump(40);
    while (loop->hasIdleWork())
        app->runPending();
}

void SpinnerTest::updatePass()
{
    app->refresh();
    while (loop->hasIdleWork())
        app->runPending();
}

void SpinnerTest::realize(VrTopWindow* window)
{
    window->create();
    window->show();
    ASSERT_TRUE(pumpUntil([&] {
        app->platform()->sync();
        XWindowAttributes attributes{};
        return window->id() && XGetWindowAttributes(peer.display(), Window(window->id()), &attributes) &&
               attributes.map_state == IsViewable;
    })) << "the window never became viewable";
    XSetInputFocus(peer.display(), Window(window->id()), RevertToParent, CurrentTime);
    peer.sync();
    settle();
}

void SpinnerTest::moveTo(const VrWindow* window, int x, int y)
{
    app->platform()->sync();
    int rootX = 0, rootY = 0;
    Window child = None;
    XTranslateCoordinates(peer.display(), Window(window->id()), DefaultRootWindow(peer.display()), x, y, &rootX,
                          &rootY, &child);
    peer.movePointer(rootX, rootY);
    pump(30);
}

void SpinnerTest::button(bool press, unsigned int number)
{
    peer.button(number, press);
    pump(30);
}

void SpinnerTest::key(unsigned long keysym, bool press)
{
    peer.key(keysym, press);
    pump(10);
}

void SpinnerTest::tap(unsigned long keysym)
{
    key(keysym, true);
    key(keysym, false);
}

void SpinnerTest::chord(std::initializer_list<unsigned long> modifiers, unsigned long keysym)
{
    for (unsigned long modifier : modifiers)
        key(modifier, true);
    tap(keysym);
    for (unsigned long modifier : modifiers)
        key(modifier, false);
}

void SpinnerTest::type(const char* text)
{
    for (const char* c = text; *c; c++) {
        peer.type(std::string(1, *c));
        pump(10);
    }
}

int SpinnerTest::bells()
{
    peer.sync();
    int rung = 0;
    while (XPending(peer.display())) {
        XEvent event;
        XNextEvent(peer.display(), &event);
        if (event.type == xkbEventBase && reinterpret_cast<XkbAnyEvent*>(&event)->xkb_type == XkbBellNotify)
            ++rung;
    }
    return rung;
}

std::string SpinnerTest::readClipboard(const char* selection)
{
    // xclip asks the owner, which is this process: the loop has to run while it waits.
    std::string command = std::string("xclip -o -selection ") + selection + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "<popen failed>";
    int fd = fileno(pipe);
    std::string out;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
        app->runPending();
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        timeval wait{0, 2000};
        if (select(fd + 1, &readable, nullptr, nullptr, &wait) > 0) {
            char buffer[256];
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            out.append(buffer, size_t(n));
        }
    }
    pclose(pipe);
    return out;
}

void SpinnerTest::writeClipboard(const std::string& text, const char* selection)
{
    int input[2];
    ASSERT_EQ(pipe(input), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(input[0], 0);
        close(input[0]);
        close(input[1]);
        execlp("xclip", "xclip", "-quiet", "-i", "-selection", selection, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(input[0]);
    ASSERT_EQ(write(input[1], text.data(), text.size()), ssize_t(text.size()));
    close(input[1]);
    clipboardWriter = pid;
    // Wait until the server names xclip's window as the owner.
    Atom atom = XInternAtom(peer.display(), selection[0] == 'c' ? "CLIPBOARD" : "PRIMARY", False);
    ASSERT_TRUE(pumpUntil([&] {
        Window owner = XGetSelectionOwner(peer.display(), atom);
        return owner != None && (!app->eventLoop()->clipboardOwner() || selection[0] != 'c');
    })) << "xclip never took the selection";
    pump(50);
}
