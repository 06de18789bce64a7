// Protocol errors become warnings, or inside a trap exceptions of the caller; a lost
// connection ends the program with exit status 1.
#include "platform/x11/VrX11ErrorTrap.h"

#include "platform/VrPlatformError.h"

#include <cstdio>
#include <mutex>
#include <unistd.h>
#include <vector>

// Routes an X protocol error to the innermost trap of the current thread that covers it, or else
// into a locked queue of warnings that reportPending prints later. Traps form a stack through
// outer, so they must end in the reverse order of their making, as local variables do. Errors
// arrive asynchronously, which is why failed and the destructor synchronise with the server first.
thread_local VrX11ErrorTrap* VrX11ErrorTrap::innermost = nullptr;

namespace {

std::mutex pendingLock;
std::vector<std::string> pendingWarnings;

} // namespace

void VrX11ErrorTrap::install()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        XSetErrorHandler(&VrX11ErrorTrap::onError);
        XSetIOErrorHandler(&VrX11ErrorTrap::onIOError);
    });
}

void VrX11ErrorTrap::reportPending()
{
    std::vector<std::string> warnings;
    {
        std::lock_guard<std::mutex> hold(pendingLock);
        if (pendingWarnings.empty())
            return;
        // Swapping empties the queue under the lock and leaves the printing outside it: a warning
        // that causes another X error would otherwise block in onError on the same mutex.
        warnings.swap(pendingWarnings);
    }
    for (const std::string& text : warnings)
        vrPlatformWarning(text);
}

std::string VrX11ErrorTrap::describe(Display* display, const XErrorEvent& error)
{
    char errorName[256] = "";
    XGetErrorText(display, error.error_code, errorName, sizeof errorName);
    char requestKey[32];
    std::snprintf(requestKey, sizeof requestKey, "%d", error.request_code);
    char requestName[256] = "";
    XGetErrorDatabaseText(display, "XRequest", requestKey, "", requestName, sizeof requestName);
    char text[640];
    if (requestName[0] != '\0')
        std::snprintf(text, sizeof text, "%s in %s (resource 0x%lx)", errorName, requestName, error.resourceid);
    else
        std::snprintf(text, sizeof text, "%s in request %d.%d (resource 0x%lx)", errorName, error.request_code,
                      error.minor_code, error.resourceid);
    return text;
}

int VrX11ErrorTrap::onError(Display* display, XErrorEvent* error)
{
    for (VrX11ErrorTrap* trap = innermost; trap; trap = trap->outer) {
        // Serials tell whose request failed: a trap made when NextRequest was 120 takes an error
        // of serial 120 or later, while 118 goes on to an outer trap or the queue.
        if (trap->display == display && error->serial >= trap->firstSerial) {
            // Later errors are swallowed; only the first one is kept as text.
            if (!trap->caught) {
                trap->caught = true;
                trap->firstError = describe(display, *error);
            }
            return 0;
        }
    }
    std::string text = "X11: " + describe(display, *error);
    std::lock_guard<std::mutex> hold(pendingLock);
    pendingWarnings.push_back(std::move(text));
    return 0;
}

int VrX11ErrorTrap::onIOError(Display* display)
{
    // Nothing may touch the dead connection any more, destructors at exit included, so the
    // process ends here, as Xlib's own handler would, but saying why.
    std::fprintf(stderr, "X11: lost the connection to the X server \"%s\"; the program ends.\n",
                 display ? DisplayString(display) : "");
    std::fflush(stderr);
    _exit(1);
}

VrX11ErrorTrap::VrX11ErrorTrap(Display* display) : display(display), firstSerial(NextRequest(display)), outer(innermost)
{
    innermost = this;
}

VrX11ErrorTrap::~VrX11ErrorTrap()
{
    // Errors still under way must arrive while this trap is linked. False keeps the queued events.
    XSync(display, False);
    innermost = outer;
}

bool VrX11ErrorTrap::failed()
{
    XSync(display, False);
    return caught;
}
