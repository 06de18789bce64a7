// Threads over pthreads; ids, niceness and names as Linux keeps them per thread.
#include "platform/VrOSThread.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <type_traits>
#include <unistd.h>
#include <utility>
#include <vector>

// Starts, joins, names and prioritises threads through pthreads, and wraps thread-local keys and
// end-of-thread calls. The pthread handle travels through the caller's opaque integer as raw
// bytes, written by start() and read back by nativeOf() for join(). Niceness goes by another
// identity, the kernel thread id that callerId() returns. Functions that can fail mostly hand back
// an error number with 0 for success.
static_assert(sizeof(pthread_t) <= sizeof(VrOSThread::Handle), "a thread handle must fit the opaque one");
static_assert(std::is_same_v<pthread_key_t, uint32_t>, "a key must fit the caller's field");

namespace {

// The system thread's name is limited to 15 characters and a NUL.
constexpr size_t SystemNameLimit = 15;

// Copies bytes instead of casting, since pthread_t is an integer on some C libraries and a pointer
// on others.
pthread_t nativeOf(VrOSThread::Handle handle)
{
    pthread_t native{};
    std::memcpy(&native, &handle, sizeof native);
    return native;
}

} // namespace

int VrOSThread::start(Handle& handle, Entry entry, void* argument, size_t stackSize, bool detached)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // Zero keeps the library's default stack; a smaller size than the minimum would be refused by
    // the attribute call, so it is raised first.
    if (stackSize != 0)
        pthread_attr_setstacksize(&attributes, std::max<size_t>(stackSize, PTHREAD_STACK_MIN));
    if (detached)
        pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t native{};
    // pthread_create returns its error number directly and does not set errno.
    const int failure = pthread_create(&native, &attributes, entry, argument);
    pthread_attr_destroy(&attributes);
    if (failure == 0) {
        // Cleared first, so that bytes a smaller pthread_t does not cover have a fixed value. On
        // failure the caller's handle stays untouched.
        handle = 0;
        std::memcpy(&handle, &native, sizeof native);
    }
    return failure;
}

// Only for threads started with detached false; the entry function's result is dropped.
void VrOSThread::join(Handle handle)
{
    pthread_join(nativeOf(handle), nullptr);
}

void VrOSThread::nameCaller(const char* name)
{
    char systemName[SystemNameLimit + 1] = {};
    // Longer names are cut here, because pthread_setname_np refuses them outright. The zeroed
    // extra byte keeps the NUL.
    std::strncpy(systemName, name ? name : "", SystemNameLimit);
    pthread_setname_np(pthread_self(), systemName);
}

// Nice values belong to each thread on Linux, addressed by its id.
int VrOSThread::setNiceness(uint64_t threadId, int niceness)
{
    return setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), niceness) == 0 ? 0 : errno;
}

uint64_t VrOSThread::callerId()
{
    return static_cast<uint64_t>(::gettid());
}

unsigned VrOSThread::processorCount()
{
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? unsigned(online) : 1;
}

void VrOSThread::yield()
{
    sched_yield();
}

// A thread-local object's destructor runs them, as the C library runs those in its turn.
void VrOSThread::atThreadEnd(void (*function)(void* argument), void* argument)
{
    struct EndCalls {
        std::vector<std::pair<void (*)(void*), void*>> calls;
        ~EndCalls()
        {
            // Last registered runs first, as with destructors.
            for (auto call = calls.rbegin(); call != calls.rend(); ++call)
                call->first(call->second);
        }
    };
    static thread_local EndCalls endCalls;
    endCalls.calls.emplace_back(function, argument);
}

int VrOSThread::createKey(uint32_t& key)
{
    pthread_key_t created;
    // No destructor is given, so values still set when a thread ends are not freed by the key.
    const int failure = pthread_key_create(&created, nullptr);
    if (failure == 0)
        key = created;
    return failure;
}

void VrOSThread::deleteKey(uint32_t key)
{
    pthread_key_delete(key);
}

int VrOSThread::setKeyValue(uint32_t key, void* value)
{
    return pthread_setspecific(key, value);
}

void* VrOSThread::keyValue(uint32_t key)
{
    return pthread_getspecific(key);
}
