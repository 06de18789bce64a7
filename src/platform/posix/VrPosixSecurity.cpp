// The random source, SIGPIPE and account names on POSIX systems.
#include "platform/VrOSSecurity.h"

#include <signal.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>

namespace {

struct sigaction previousPipeAction;
bool pipeActionSaved = false;

} // namespace

namespace VrOSSecurity {

bool fillRandom(void* bytes, size_t count)
{
    auto* out = static_cast<char*>(bytes);
    while (count > 0) {
        const ssize_t got = getrandom(out, count, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        out += got;
        count -= static_cast<size_t>(got);
    }
    return true;
}

void ignoreBrokenPipe()
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    pipeActionSaved = sigaction(SIGPIPE, &ignore, &previousPipeAction) == 0;
}

void restoreBrokenPipe()
{
    if (pipeActionSaved)
        sigaction(SIGPIPE, &previousPipeAction, nullptr);
    pipeActionSaved = false;
}

bool isAdministrator()
{
    return geteuid() == 0;
}

} // namespace VrOSSecurity
