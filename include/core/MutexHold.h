// MutexHold: holds a QMutex or a QSharedMutex for the length of a scope. The
// inverted form does the opposite, releasing a held mutex for the scope so
// that code can call out of a locked region.
#pragma once

class QMutex;
class QSharedMutex;

class MutexHold {
public:
    enum Option : unsigned {
        Inverted = 0x1,   // release at construction, re-acquire at destruction
        MayBeNull = 0x2,  // a null target is accepted and ignored
    };

    explicit MutexHold(QMutex& mutex);
    MutexHold(QSharedMutex& mutex, bool write);
    MutexHold(QMutex* mutex, unsigned options);
    MutexHold(QSharedMutex* mutex, bool write, unsigned options);
    ~MutexHold();
    MutexHold(const MutexHold&) = delete;
    MutexHold& operator=(const MutexHold&) = delete;

    // Release and re-acquire inside the scope; the end of the scope restores
    // the state the form promises (released, or held again when inverted).
    void unlock();
    void relock();

    bool isHolding() const { return (state & Holding) != 0; }

private:
    enum State : unsigned { Holding = 0x10, Shared = 0x20, Write = 0x40 };

    void acquire();
    void release();

    QMutex* mutex = nullptr;
    QSharedMutex* sharedMutex = nullptr;
    unsigned state = 0;
};
