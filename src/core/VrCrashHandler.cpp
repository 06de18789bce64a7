// VrCrashHandler: the report of fatal machine exceptions, made by the system's side of the
// backtraces, which alone knows how a fault arrives and how to write from inside it.
#include "VrCrashHandler.h"

#include "platform/VrOSBacktrace.h"

void VrCrashHandler::install(CrashCallback onCrash)
{
    VrOSBacktrace::installCrashHandler(onCrash);
}

void VrCrashHandler::prepareThread()
{
    VrOSBacktrace::prepareCrashStack();
}

void VrCrashHandler::releaseThread()
{
    VrOSBacktrace::releaseCrashStack();
}
