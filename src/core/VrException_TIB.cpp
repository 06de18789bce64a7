// The per-thread exception information block and the slot that holds it.
#include "VrException_TIB.h"

#include "QThread.h"
#include "VrMemoryException.h"
#include "platform/VrOSThread.h"

#include <atomic>
#include <cstdint>
#include <new>

namespace {

std::atomic<bool> enabled{false};

VrException_TIB* const destroyedMarker = reinterpret_cast<VrException_TIB*>(intptr_t{-1});

// A library thread keeps its block in its QThread object. A thread without
// one that declared itself with attachThread keeps it here; a thread that
// ends without its clean-up still frees that one here.
// Null before the block is created, the marker after the thread's clean-up.
struct ThreadSlot {
    VrException_TIB* block = nullptr;
    bool attached = false;
    bool endRegistered = false;
};

thread_local ThreadSlot slot;

void freeSlotBlock(void*)
{
    if (slot.block != destroyedMarker)
        delete slot.block;
    slot.block = destroyedMarker;
}

VrException_TIB* storedBlock(QThread* thread)
{
    return thread ? thread->exceptionInfo() : slot.block;
}

void storeBlock(QThread* thread, VrException_TIB* block)
{
    if (thread)
        thread->setExceptionInfo(block);
    else
        slot.block = block;
}

} // namespace

VrException_TIB* VrException_TIB::current()
{
    QThread* thread = QThread::current();
    VrException_TIB* block = storedBlock(thread);
    if (!enabled.load(std::memory_order_acquire) || block == destroyedMarker)
        return nullptr;
    if (!block && (thread || slot.attached)) {
        try {
            block = new VrException_TIB;
        } catch (const std::bad_alloc&) {
            throw VrMemoryException(__FILE__, __LINE__);
        }
        storeBlock(thread, block);
    }
    return block;
}

VrException_TIB* VrException_TIB::existing()
{
    VrException_TIB* block = storedBlock(QThread::current());
    return block == destroyedMarker ? nullptr : block;
}

void VrException_TIB::setFrameworkEnabled(bool on)
{
    enabled.store(on, std::memory_order_release);
}

bool VrException_TIB::frameworkEnabled()
{
    return enabled.load(std::memory_order_acquire);
}

void VrException_TIB::attachThread()
{
    slot.attached = true;
    if (!slot.endRegistered) {
        slot.endRegistered = true;
        VrOSThread::atThreadEnd(freeSlotBlock, nullptr);
    }
}

void VrException_TIB::detachThread()
{
    QThread* thread = QThread::current();
    VrException_TIB* block = storedBlock(thread);
    if (block != destroyedMarker)
        delete block;
    storeBlock(thread, destroyedMarker);
}

VrException_TIB::LevelEntry* VrException_TIB::level(int index)
{
    if (index < 0 || index >= levelCount())
        return nullptr;
    return levels[static_cast<size_t>(index)].get();
}

void VrException_TIB::pushLevel(const char* file, int line)
{
    try {
        auto entry = std::make_unique<LevelEntry>();
        entry->sourceFile = file;
        entry->sourceLine = line;
        // Registering a thrown error should not have to allocate.
        entry->liveCopies.reserve(8);
        levels.push_back(std::move(entry));
    } catch (const std::bad_alloc&) {
        throw VrMemoryException(__FILE__, __LINE__);
    }
}

void VrException_TIB::popLevel()
{
    if (!levels.empty())
        levels.pop_back();
}
