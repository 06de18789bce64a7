// Xinerama is opened with dlopen so that the library runs where it is missing; the work
// area of the current desktop (_NET_WORKAREA) is cut down to the chosen monitor.
#include "platform/x11/VrX11Monitors.h"

#include "platform/x11/VrX11Display.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xinerama.h>

#include <algorithm>
#include <dlfcn.h>

namespace {

// Finds the rectangles of a screen's monitors and the part of one monitor that a window may fill.
// The Xinerama functions are looked up once and kept; if they are missing or inactive, or report
// nothing, the whole screen counts as one monitor. The monitor list is therefore never empty,
// which the work area code relies on when it starts from the first entry. That code picks a
// monitor by overlap, then cuts it down with properties read from the root window, and falls back
// to the bare monitor when those cannot be used.
struct XineramaCalls {
    Bool (*isActive)(Display*) = nullptr;
    XineramaScreenInfo* (*queryScreens)(Display*, int*) = nullptr;
};

const XineramaCalls& xinerama()
{
    // Filled on the first call only. The library is left open because the stored pointers lead
    // into it; either may be null, so list() tests both.
    static const XineramaCalls calls = [] {
        XineramaCalls found;
        void* library = dlopen("libXinerama.so.1", RTLD_LAZY | RTLD_LOCAL);
        if (library) {
            found.isActive = reinterpret_cast<Bool (*)(Display*)>(dlsym(library, "XineramaIsActive"));
            found.queryScreens =
                reinterpret_cast<XineramaScreenInfo* (*)(Display*, int*)>(dlsym(library, "XineramaQueryScreens"));
        }
        return found;
    }();
    return calls;
}

// Rectangles that do not meet give size 0, never a negative one: spans 0 to 100 and 200 to 300
// give left 200, right 100, width 0.
VrRect intersection(const VrRect& a, const VrRect& b)
{
    int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    int right = std::min(a.x + a.width, b.x + b.width), bottom = std::min(a.y + a.height, b.y + b.height);
    return VrRect{left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// Reads one item of a CARDINAL list, with index counted in 32-bit units. An absent property,
// another type or an index past the end leaves found false and returns 0.
long cardinal(Display* display, Window root, Atom property, long index, bool& found)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    found = false;
    long value = 0;
    if (XGetWindowProperty(display, root, property, index, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && type == XA_CARDINAL && format == 32 && count == 1) {
        // Xlib delivers items of format 32 as longs, even where a long has 64 bits.
        value = *reinterpret_cast<long*>(data);
        found = true;
    }
    if (data)
        XFree(data);
    return value;
}

} // namespace

std::vector<VrRect> VrX11Monitors::list(VrX11Display& display)
{
    Display* dpy = display.display();
    std::vector<VrRect> monitors;
    const XineramaCalls& calls = xinerama();
    if (calls.isActive && calls.queryScreens && calls.isActive(dpy)) {
        int count = 0;
        XineramaScreenInfo* screens = calls.queryScreens(dpy, &count);
        for (int i = 0; i < count; ++i)
            monitors.push_back(VrRect{screens[i].x_org, screens[i].y_org, screens[i].width, screens[i].height});
        if (screens)
            XFree(screens);
    }
    if (monitors.empty())
        monitors.push_back(VrRect{0, 0, DisplayWidth(dpy, display.screen()), DisplayHeight(dpy, display.screen())});
    return monitors;
}

VrRect VrX11Monitors::workArea(VrX11Display& display, const VrRect& near)
{
    std::vector<VrRect> monitors = list(display);
    VrRect best = monitors.front();
    long bestOverlap = -1;
    // An empty rectangle overlaps nothing, so it is widened to one pixel and still selects the
    // monitor its corner is on.
    VrRect probe{near.x, near.y, std::max(near.width, 1), std::max(near.height, 1)};
    for (const VrRect& monitor : monitors) {
        VrRect common = intersection(monitor, probe);
        long overlap = long(common.width) * common.height;
        // The strict comparison keeps the earlier monitor on a tie.
        if (overlap > bestOverlap && overlap > 0) {
            bestOverlap = overlap;
            best = monitor;
        }
    }

    Display* dpy = display.display();
    bool found = false;
    long desktop = cardinal(dpy, display.root(), display.atoms()._NET_CURRENT_DESKTOP, 0, found);
    if (!found)
        desktop = 0;
    bool x = false, y = false, w = false, h = false;
    // The property holds x, y, width and height for each desktop in turn, so desktop 2 starts at
    // item 8.
    VrRect area{int(cardinal(dpy, display.root(), display.atoms()._NET_WORKAREA, desktop * 4, x)),
                int(cardinal(dpy, display.root(), display.atoms()._NET_WORKAREA, desktop * 4 + 1, y)),
                int(cardinal(dpy, display.root(), display.atoms()._NET_WORKAREA, desktop * 4 + 2, w)),
                int(cardinal(dpy, display.root(), display.atoms()._NET_WORKAREA, desktop * 4 + 3, h))};
    if (!(x && y && w && h))
        return best;
    // A work area that misses the chosen monitor would leave an empty rectangle, so the whole
    // monitor is returned then.
    VrRect common = intersection(best, area);
    return common.width > 0 && common.height > 0 ? common : best;
}
