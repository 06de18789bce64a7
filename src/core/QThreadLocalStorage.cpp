// QThreadLocalStorage: a thread-local slot over a POSIX key.
#include "QThreadLocalStorage.h"

#include "VrException.h"
#include "VrMemoryException.h"

#include <cerrno>
#include <pthread.h>
#include <type_traits>

static_assert(std::is_same_v<pthread_key_t, uint32_t>, "a key must fit the slot's field");

QThreadLocalStorage::QThreadLocalStorage(void* initialValue)
{
    pthread_key_t created;
    const int failure = pthread_key_create(&created, nullptr);
    if (failure == EAGAIN)
        vrThrow(VrException(__FILE__, __LINE__,
                            VrException::translate("QThreadLocalStorage", "Exceeded Windows TLS hard key number limit"),
                            0xED526602, ErrInternal));
    if (failure == ENOMEM)
        VRERRH_THROW_MEMORY();
    if (failure != 0)
        VRERRH_THROW_OS(failure, 0, "");
    key = created;
    const int stored = pthread_setspecific(key, initialValue);
    if (stored != 0) {
        pthread_key_delete(key);
        VRERRH_THROW_OS(stored, 0, "");
    }
}

QThreadLocalStorage::~QThreadLocalStorage()
{
    pthread_key_delete(key);
}

void QThreadLocalStorage::set(void* value)
{
    const int failure = pthread_setspecific(key, value);
    if (failure != 0)
        VRERRH_THROW_OS(failure, 0, "");
}

void* QThreadLocalStorage::get() const
{
    return pthread_getspecific(key);
}
