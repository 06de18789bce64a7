// QThreadLocalStorage: one slot per thread for a pointer-sized value. The
// constructing thread starts with the initial value, every other thread with
// null until it sets its own.
#pragma once

#include <cstdint>

class QThreadLocalStorage {
public:
    explicit QThreadLocalStorage(void* initialValue = nullptr);
    ~QThreadLocalStorage();
    QThreadLocalStorage(const QThreadLocalStorage&) = delete;
    QThreadLocalStorage& operator=(const QThreadLocalStorage&) = delete;

    void set(void* value);
    void* get() const;

private:
    uint32_t key = 0;
};
