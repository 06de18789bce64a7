// VrPrimaryThread: the thread object of the program entry's thread.
#include "VrPrimaryThread.h"

#include "VrException.h"

namespace {
constexpr size_t PrimaryStackSize = 524288;
constexpr uint32_t ErrorNeverCalled = 0xED526603;
} // namespace

VrPrimaryThread::VrPrimaryThread() : QThread("Primary thread", false, PrimaryStackSize)
{
    // The thread is already running, so it is adopted here rather than started; the destructor
    // undoes this.
    becomePrimaryThread();
}

VrPrimaryThread::~VrPrimaryThread()
{
    leavePrimaryThread();
}

void VrPrimaryThread::run()
{
    // An adopted thread has no body to run, so getting here is fatal.
    vrThrow(VrException(__FILE__, __LINE__, "Should never be called", ErrorNeverCalled, ErrFatal));
}

int32_t VrPrimaryThread::cleanup()
{
    return 0;
}
