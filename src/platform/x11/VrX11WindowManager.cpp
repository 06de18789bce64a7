// Icons and window manager presence on X11: the icons go to _NET_WM_ICON as rows of ARGB
// cardinals, one picture after another.
// The platform's headers come before any X header, whose macros would clash with their names.
#include "platform/x11/VrX11Platform.h"
#include "platform/x11/VrX11ErrorTrap.h"

#include <X11/Xatom.h>

void VrX11Platform::setWindowIcons(VrNativeHandle window, const std::vector<VrIconPixels>& icons)
{
    Display* display = connection->display();
    Atom iconAtom = XInternAtom(display, "_NET_WM_ICON", False);
    // Format 32 properties are arrays of long, whatever the width of long.
    std::vector<long> cardinals;
    for (const VrIconPixels& icon : icons) {
        if (!icon.pixels || icon.width <= 0 || icon.height <= 0)
            continue;
        cardinals.push_back(icon.width);
        cardinals.push_back(icon.height);
        for (int i = 0; i < icon.width * icon.height; i++) {
            uint32_t c = icon.pixels[i];
            uint32_t argb = (c & 0xFF000000u) | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
            cardinals.push_back(long(argb));
        }
    }
    VrX11ErrorTrap trap(display);
    if (cardinals.empty())
        XDeleteProperty(display, Window(window), iconAtom);
    else
        XChangeProperty(display, Window(window), iconAtom, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(cardinals.data()), int(cardinals.size()));
    trap.failed();
}

bool VrX11Platform::windowManagerRunning()
{
    return connection->windowManagerRunning();
}
