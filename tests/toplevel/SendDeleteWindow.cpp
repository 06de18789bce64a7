// A separate X client for the tests: after the delay it sends the window the window manager's
// WM_DELETE_WINDOW request, as a close button does. Usage: toplevel_send_delete WINDOW DELAY_MS
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s WINDOW DELAY_MS\n", argv[0]);
        return 2;
    }
    Window window = Window(std::strtoul(argv[1], nullptr, 0));
    usleep(useconds_t(std::atoi(argv[2])) * 1000);
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    XClientMessageEvent message{};
    message.type = ClientMessage;
    message.window = window;
    message.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    message.format = 32;
    message.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    message.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, reinterpret_cast<XEvent*>(&message));
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
