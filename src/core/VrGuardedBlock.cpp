// VrGuardedBlock: the passes of a guarded block and its report step.
#include "VrGuardedBlock.h"

#include "VrException.h"
#include "VrMemoryException.h"

#include <atomic>
#include <exception>
#include <new>

namespace {

int printReport(VrWindow*, VrException& error)
{
    printMessage("%s\n", error.report().text());
    return 0;
}

std::atomic<VrGuardedBlock::ReportHook> reportHook{&printReport};

} // namespace

VrGuardedBlock::ReportHook VrGuardedBlock::setReportHook(ReportHook hook)
{
    return reportHook.exchange(hook ? hook : &printReport);
}

VrGuardedBlock::~VrGuardedBlock()
{
    if (levelEntered)
        leaveTryLevel();
}

bool VrGuardedBlock::beginPass()
{
    if (passes > 0 && !retry)
        return false;
    retry = false;
    ++passes;
    enterTryLevel(file, line);
    levelEntered = true;
    return true;
}

void VrGuardedBlock::endPass()
{
    levelEntered = false;
    leaveTryLevel();
}

void VrGuardedBlock::reportCurrentException()
{
    try {
        throw;
    } catch (VrException& error) {
        reportError(error);
    } catch (const std::bad_alloc&) {
        VrMemoryException error(file, line);
        prepareThrow(error);
        reportError(error);
    } catch (const std::exception& unexpected) {
        VrException error(file, line, unexpected.what(), VrException::OSErrorCode);
        prepareThrow(error);
        reportError(error);
    }
}

void VrGuardedBlock::reportError(VrException& error)
{
    if (reportHook.load()(owner, error) != 0)
        retry = true;
}
