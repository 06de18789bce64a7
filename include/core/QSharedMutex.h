// QSharedMutex: a read-write mutex. Read and write locks nest per thread,
// waiting writers go before new readers, and a reader may upgrade to the
// write lock, learning whether another writer got in first.
#pragma once

#include <memory>

class QSharedMutex {
public:
    QSharedMutex();
    ~QSharedMutex();
    QSharedMutex(const QSharedMutex&) = delete;
    QSharedMutex& operator=(const QSharedMutex&) = delete;

    // lock(false) takes a read lock and returns false. lock(true) takes the
    // write lock and returns true only when the caller held read locks and
    // another thread owned the write lock between the request and its grant:
    // data read before the upgrade may then have changed. Waits are
    // cancellation points of the calling QThread.
    bool lock(bool write);
    void unlock(bool write);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
