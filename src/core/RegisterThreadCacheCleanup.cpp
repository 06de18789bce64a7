// The "ThreadCacheCleanup" initialiser: every thread the library starts gives
// its allocator caches back as it ends.
#include "QThread.h"
#include "VrProcess_StaticInit.h"
#include "VrThreadCachePool.h"

class RegisterThreadCacheCleanup
{
public:
    RegisterThreadCacheCleanup() { QThread::addCreationUpcall(addReleaseAtEnd, nullptr, true); }
    ~RegisterThreadCacheCleanup() { QThread::removeCreationUpcall(addReleaseAtEnd, nullptr); }
    RegisterThreadCacheCleanup(const RegisterThreadCacheCleanup&) = delete;
    RegisterThreadCacheCleanup& operator=(const RegisterThreadCacheCleanup&) = delete;

private:
    // Runs in the new thread, so the call belongs to that thread's end.
    static void addReleaseAtEnd(QThread* thread, void*) { thread->addCleanupCall(releaseCaches, nullptr, true); }
    static void releaseCaches(void*) { VrThreadCachePool::releaseThreadCaches(); }
};

namespace {

// Registered before the other initialisers of this library, so that it is
// the first of those nobody depends on and tears down first.
__attribute__((init_priority(1000))) VrProcess_StaticInit<RegisterThreadCacheCleanup>
    threadCacheCleanupInitialiser("ThreadCacheCleanup");

} // namespace
