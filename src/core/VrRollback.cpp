// VrRollbackBase: runs a rollback's undo action under the destructor protocol.
#include "VrRollback.h"

#include "MutexHold.h"
#include "VrException.h"

VrRollbackBase::~VrRollbackBase() noexcept(false)
{
    finish();
}

void VrRollbackBase::finish()
{
    if (dismissed)
        return;
    dismissed = true;
    VRERRH_DESTRUCTOR_BEGIN
    MutexHold hold(mutex, MutexHold::MayBeNull);
    undo(*this);
    VRERRH_DESTRUCTOR_END
}
