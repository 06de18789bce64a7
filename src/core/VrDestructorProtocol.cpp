// VrDestructorProtocol: decides whether an error raised in a destructor may
// leave it.
#include "VrDestructorProtocol.h"

#include "VrException.h"
#include "VrException_TIB.h"
#include "VrMemoryException.h"

#include <exception>
#include <new>

VrDestructorProtocol::VrDestructorProtocol(const char* file, int line)
    : file(file), line(line), unwinding(std::uncaught_exceptions() > 0)
{
    enterDestructor();
}

VrDestructorProtocol::~VrDestructorProtocol()
{
    leaveDestructor();
}

void VrDestructorProtocol::handleCurrentException()
{
    try {
        throw;
    } catch (VrException& error) {
        if (mustRethrow(error))
            throw;
        swallow(error);
    } catch (const std::bad_alloc&) {
        // Leaving the destructor now would end the program: keep the error
        // as one of ours, nested into the one in flight.
        if (!unwinding)
            throw;
        VrMemoryException error(file, line);
        prepareThrow(error);
        swallow(error);
    } catch (const std::exception& unexpected) {
        if (!unwinding)
            throw;
        VrException error(file, line, unexpected.what(), VrException::OSErrorCode);
        prepareThrow(error);
        swallow(error);
    } catch (...) {
        if (!unwinding)
            throw;
    }
}

bool VrDestructorProtocol::mustRethrow(const VrException& error) const
{
    return !unwinding && mustRethrowInDestructor(error);
}

void VrDestructorProtocol::swallow(const VrException& error) const
{
    VrException_TIB* block = VrException_TIB::current();
    VrException_TIB::LevelEntry* level = block ? block->innermost() : nullptr;
    const bool nestedIntoOther = level && level->currentId != 0 && level->currentId != error.id();
    if (!nestedIntoOther)
        printMessage("%s\n", error.report().text());
}
