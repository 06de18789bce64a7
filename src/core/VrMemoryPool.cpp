// Memory pools and the registry of the live ones: a dictionary keyed by
// their thread-caching pool, re-spread over fewer or more buckets as pools
// come and go, and each thread's current pool.
#include "VrMemoryPool.h"

#include "MutexHold.h"
#include "QMutex.h"
#include "VrMemoryException.h"
#include "VrMemoryPoolPrivate.h"
#include "VrProcess.h"
#include "VrValgrind.h"
#include "qptrdict.h"

#include <new>

namespace {

class VrMemoryPoolRegistry
{
public:
    VrMemoryPoolRegistry() { VrMemoryPoolAccess::registryEnabled.store(true); }
    ~VrMemoryPoolRegistry() { VrMemoryPoolAccess::registryEnabled.store(false); }

    void add(VrMemoryPoolPrivate* record)
    {
        MutexHold hold(mutex);
        pools.insert(&record->pool, record);
        ++changes;
    }

    void remove(VrMemoryPoolPrivate* record)
    {
        MutexHold hold(mutex);
        pools.remove(&record->pool);
        ++changes;
        respread();
    }

    int count()
    {
        MutexHold hold(mutex);
        return pools.count();
    }

    int buckets()
    {
        MutexHold hold(mutex);
        return pools.size();
    }

private:
    // Few pools, or few changes since the last spread, need no more than one bucket.
    void respread()
    {
        static constexpr int primes[] = {4095991, 2048003, 1023991, 511997, 255989, 127997, 63997, 32003,
                                         16001,   7993,    4001,    1999,   997,    499,    251,    127,
                                         61,      31,      13,      7,      3,      2};
        constexpr int primeCount = int(std::size(primes));
        const int fullness = VrProcess::instance() ? VrProcess::memoryFullLevel() : 0;
        const int n = pools.count();
        const int b = pools.size();
        int target = b;
        if (n <= 16 || changes < 16) {
            target = 1;
        } else if (fullness > 0 || n >= b / 2 || (b >= 15 && n <= b / 4)) {
            int index = 0;
            while (index + 1 < primeCount && primes[index + 1] > 2 * n + 1)
                ++index;
            target = primes[std::min(index + fullness, primeCount - 1)];
        }
        if (target == b)
            return;
        pools.resize(target);
        changes = 0;
    }

    QMutex mutex{4000};
    QPtrDict<VrMemoryPoolPrivate> pools{1};
    int changes = 0;
};

VrMemoryPoolRegistry registry;

// A pool's own record comes from the system pool whatever pool is current.
void* systemBytes(size_t bytes)
{
    void* block;
    {
        VR_QUIET_VALGRIND;
        block = VrThreadCachePool::system().allocate(bytes);
    }
#ifdef VR_ANNOUNCE_BLOCKS
    if (block && underValgrind())
        VALGRIND_MALLOCLIKE_BLOCK(block, bytes, 0, 0);
#endif
    return block;
}

void freeSystemBytes(void* block)
{
    VR_QUIET_VALGRIND;
    VrArena* arena = VrArena::ownerOf(block);
#ifdef VR_ANNOUNCE_BLOCKS
    if (underValgrind())
        VALGRIND_FREELIKE_BLOCK(block, 0);
#endif
    VrThreadCachePool::system().release(block, arena);
}

} // namespace

thread_local VrMemoryPool* VrMemoryPoolAccess::current = nullptr;
constinit std::atomic<bool> VrMemoryPoolAccess::registryEnabled{false};

bool VrMemoryPoolPrivate::reserve(int64_t bytes)
{
    if (maximum == -1) {
        inUse += bytes;
        return true;
    }
    int64_t used = inUse.load();
    do {
        if (used + bytes > maximum)
            return false;
    } while (!inUse.compare_exchange_weak(used, used + bytes));
    return true;
}

void VrMemoryPoolPrivate::destroyIfAbandoned()
{
    if (deleteWhenEmpty.load() && inUse.load() == 0)
        destroy();
}

void VrMemoryPoolPrivate::destroy()
{
    if (destroyed.exchange(true))
        return;
    registry.remove(this);
    pool.close();
    this->~VrMemoryPoolPrivate();
    freeSystemBytes(this);
}

VrMemoryPool::VrMemoryPool(int64_t maximum, bool lazyDelete, int threadLimit)
{
    void* memory = systemBytes(sizeof(VrMemoryPoolPrivate));
    if (!memory)
        VRERRH_THROW_MEMORY();
    d = new (memory) VrMemoryPoolPrivate;
    d->maximum = maximum < 0 ? -1 : maximum;
    d->lazyDelete = lazyDelete;
    if (!d->pool.open(threadLimit, d)) {
        d->~VrMemoryPoolPrivate();
        freeSystemBytes(memory);
        VRERRH_THROW_MEMORY();
    }
    registry.add(d);
}

VrMemoryPool::~VrMemoryPool()
{
    if (VrMemoryPoolAccess::current == this)
        VrMemoryPoolAccess::current = nullptr;
    if (d->lazyDelete && d->inUse.load() != 0) {
        // The last free destroys it; that free may already be under way.
        d->deleteWhenEmpty.store(true);
        d->destroyIfAbandoned();
        return;
    }
    d->destroy();
}

int64_t VrMemoryPool::maximum() const
{
    return d->maximum;
}

int64_t VrMemoryPool::inUse() const
{
    return d->inUse.load();
}

void VrMemoryPool::setCurrent()
{
    VrMemoryPoolAccess::current = this;
}

void VrMemoryPool::clearCurrent()
{
    VrMemoryPoolAccess::current = nullptr;
}

VrMemoryPool* VrMemoryPool::current()
{
    return VrMemoryPoolAccess::current;
}

int VrMemoryPool::registeredPools()
{
    return registry.count();
}

int VrMemoryPool::registryBuckets()
{
    return registry.buckets();
}
