// AtomicInt: a 32-bit signed integer changed only by interlocked operations,
// for counters shared between threads without a lock.
#pragma once

#include <atomic>
#include <cstdint>

class AtomicInt {
public:
    constexpr explicit AtomicInt(int32_t initial = 0) noexcept : value(initial) {}
    AtomicInt(const AtomicInt&) = delete;
    AtomicInt& operator=(const AtomicInt&) = delete;

    int32_t read() const noexcept { return value.load(); }
    // Returns the value held before.
    int32_t exchange(int32_t newValue) noexcept { return value.exchange(newValue); }

    // These return the new value. The counter wraps like the hardware's, so
    // the arithmetic on the old value is done unsigned.
    int32_t increment() noexcept { return add(1); }
    int32_t add(int32_t amount) noexcept { return wrap(value.fetch_add(amount), amount); }
    int32_t subtract(int32_t amount) noexcept { return wrap(value.fetch_sub(amount), -static_cast<int64_t>(amount)); }

private:
    static int32_t wrap(int32_t old, int64_t amount) noexcept
    {
        return static_cast<int32_t>(static_cast<uint32_t>(old) + static_cast<uint32_t>(amount));
    }

    std::atomic<int32_t> value;
};
