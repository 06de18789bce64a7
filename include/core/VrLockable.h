// VrLockable: a base whose holders bracket updates shared with other threads by lock and unlock.
// The base's own operations do nothing; the event loop's exclude other threads.
#pragma once

class VrLockable {
public:
    VrLockable() = default;
    virtual ~VrLockable();

    virtual void lock();
    virtual void unlock();
};
