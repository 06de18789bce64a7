// The random source, SIGPIPE and account names on POSIX systems.
#include "platform/VrOSSecurity.h"

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

struct sigaction previousPipeAction;
bool pipeActionSaved = false;

size_t lookupBufferSize()
{
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    return suggested > 0 ? static_cast<size_t>(suggested) : 16384;
}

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

std::string userName()
{
    std::vector<char> buffer(lookupBufferSize());
    struct passwd entry;
    struct passwd* found = nullptr;
    const uid_t user = geteuid();
    if (getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return found->pw_name;
    return std::to_string(user);
}

std::string groupName()
{
    std::vector<char> buffer(lookupBufferSize());
    struct group entry;
    struct group* found = nullptr;
    const gid_t group = getegid();
    if (getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return found->gr_name;
    return std::to_string(group);
}

bool isAdministrator()
{
    return geteuid() == 0;
}

} // namespace VrOSSecurity
