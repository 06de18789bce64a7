// The tests' own X connection and the xwininfo and xprop read-outs.
#include "XPeer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

// fontconfig keeps part of its configuration for good, and Mesa's software driver keeps the
// selection state it allocates past the destruction of the context: their blocks, not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:swrast_dri.so\n";
}

namespace {

std::string commandOutput(const std::string& command)
{
    std::string out;
    // Closing goes through the deleter, so the early return and the normal one need no pclose of
    // their own.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return out;
    char buffer[512];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0)
        out.append(buffer, n);
    return out;
}

// The number after the label in xwininfo's report, or -1.
int field(const std::string& report, const std::string& label)
{
    const size_t at = report.find(label);
    if (at == std::string::npos)
        return -1;
    return std::atoi(report.c_str() + at + label.size());
}

XPeer::Geometry parseGeometry(const std::string& report)
{
    return {field(report, "Absolute upper-left X:"), field(report, "Absolute upper-left Y:"),
            field(report, "Width:"), field(report, "Height:")};
}

}  // namespace

// A null name makes Xlib take the server from the DISPLAY variable. The connection is separate
// from the application's, so its requests reach the window as another client's would.
XPeer::XPeer() : display(XOpenDisplay(nullptr))
{
    int event = 0, error = 0, major = 0, minor = 0;
    // Without the XTest extension no click could be sent, so the connection is given up and
    // isOpen() reports false, just as when the server cannot be reached.
    if (display && !XTestQueryExtension(display, &event, &error, &major, &minor)) {
        XCloseDisplay(display);
        display = nullptr;
    }
}

XPeer::~XPeer()
{
    if (display) {
        // Releases the left button in case a press is still in force, since the server's button
        // state outlives this connection. XCloseDisplay sends what is still queued before it
        // closes.
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XCloseDisplay(display);
    }
}

void XPeer::click(uintptr_t window, int x, int y)
{
    int rootX = 0, rootY = 0;
    ::Window child = None;
    // XTest moves the pointer in root coordinates. For a window at 240, 212 the point 10, 20
    // becomes 250, 232.
    XTranslateCoordinates(display, ::Window(window), DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
    // Screen -1 stands for the one the pointer is on.
    XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    // Xlib buffers requests, so this sends them and waits until the server has processed them all.
    // False keeps any events received in the queue.
    XSync(display, False);
}

std::string XPeer::hex(uintptr_t window)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(window));
    return text;
}

XPeer::Geometry XPeer::windowGeometry(uintptr_t window)
{
    return parseGeometry(commandOutput("xwininfo -id " + hex(window) + " 2>/dev/null"));
}

XPeer::Geometry XPeer::screenGeometry()
{
    return parseGeometry(commandOutput("xwininfo -root 2>/dev/null"));
}

std::string XPeer::windowTitle(uintptr_t window)
{
    const std::string line = commandOutput("xprop -id " + hex(window) + " WM_NAME 2>/dev/null");
    const size_t open = line.find('"');
    const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
    return close == std::string::npos ? std::string() : line.substr(open + 1, close - open - 1);
}

uintptr_t XPeer::windowNamed(const std::string& title)
{
    const std::string report = commandOutput("xwininfo -name '" + title + "' 2>/dev/null");
    const size_t at = report.find("Window id: ");
    // With no match the report lacks "Window id: " and the result is 0, which is no valid window
    // id.
    return at == std::string::npos ? 0 : std::strtoul(report.c_str() + at + 11, nullptr, 16);
}
