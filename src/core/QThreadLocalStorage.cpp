// QThreadLocalStorage: a thread-local slot over a key of the system.
#include "QThreadLocalStorage.h"

#include "VrException.h"
#include "VrMemoryException.h"

#include "platform/VrOSThread.h"

#include <cerrno>

// Wraps one system thread-local key. The constructor creates the key and stores the first value
// for the calling thread, set and get work on the calling thread's own value, and the destructor
// gives the key back. Errors from creating the key or storing a value are raised as exceptions.
QThreadLocalStorage::QThreadLocalStorage(void* initialValue)
{
    uint32_t created = 0;
    const int failure = VrOSThread::createKey(created);
    if (failure == EAGAIN)
        vrThrow(VrException(__FILE__, __LINE__,
                            VrException::translate("QThreadLocalStorage", "Exceeded Windows TLS hard key number limit"),
                            0xED526602, ErrInternal));
    if (failure == ENOMEM)
        VRERRH_THROW_MEMORY();
    if (failure != 0)
        VRERRH_THROW_OS(failure, 0, "");
    key = created;
    const int stored = VrOSThread::setKeyValue(key, initialValue);
    // A constructor that throws gets no destructor call, so the new key is deleted here before the
    // error is raised.
    if (stored != 0) {
        VrOSThread::deleteKey(key);
        VRERRH_THROW_OS(stored, 0, "");
    }
}

QThreadLocalStorage::~QThreadLocalStorage()
{
    VrOSThread::deleteKey(key);
}

void QThreadLocalStorage::set(void* value)
{
    const int failure = VrOSThread::setKeyValue(key, value);
    if (failure != 0)
        VRERRH_THROW_OS(failure, 0, "");
}

void* QThreadLocalStorage::get() const
{
    return VrOSThread::keyValue(key);
}
