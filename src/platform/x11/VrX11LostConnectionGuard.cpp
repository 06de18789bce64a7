// The fault handler tells a lost connection by the server's end of the socket: closed or
// reset. Everything in it is async-signal-safe.
#include "platform/x11/VrX11LostConnectionGuard.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

std::atomic<VrX11LostConnectionGuard*> VrX11LostConnectionGuard::innermost{nullptr};

namespace {

bool connectionClosed(Display* display)
{
    char byte = 0;
    ssize_t got = recv(ConnectionNumber(display), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

void writeText(const char* text)
{
    [[maybe_unused]] ssize_t written = write(STDERR_FILENO, text, std::strlen(text));
}

} // namespace

VrX11LostConnectionGuard::VrX11LostConnectionGuard(Display* display) : display(display), outer(innermost.load())
{
    struct sigaction action {};
    action.sa_sigaction = &VrX11LostConnectionGuard::onFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(SIGSEGV, &action, &previousSegv);
    sigaction(SIGBUS, &action, &previousBus);
    innermost = this;
}

VrX11LostConnectionGuard::~VrX11LostConnectionGuard()
{
    innermost = outer;
    sigaction(SIGSEGV, &previousSegv, nullptr);
    sigaction(SIGBUS, &previousBus, nullptr);
}

void VrX11LostConnectionGuard::onFault(int signal, siginfo_t*, void*)
{
    VrX11LostConnectionGuard* guard = innermost.load();
    if (guard && connectionClosed(guard->display)) {
        // The words of the lost-connection handler, which Xlib would have called had it been
        // the one to read the missing answer.
        writeText("X11: lost the connection to the X server \"");
        writeText(DisplayString(guard->display));
        writeText("\"; the program ends.\n");
        _exit(1);
    }
    // Not ours: the handler that was there before the outermost guard takes the fault when
    // the instruction runs again.
    while (guard && guard->outer)
        guard = guard->outer;
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    const struct sigaction* before = !guard ? &fallback : signal == SIGSEGV ? &guard->previousSegv : &guard->previousBus;
    sigaction(signal, before, nullptr);
}
