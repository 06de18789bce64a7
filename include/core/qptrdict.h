// QPtrDict: a QDictBase keyed by a pointer or a 32-bit integer, which serves as
// its own hash value.
#pragma once

#include "qdictbase.h"

#include <cstdint>

class QPtrDictKey {
public:
    QPtrDictKey(const void* pointer) : bits(reinterpret_cast<uintptr_t>(pointer)) {}
    QPtrDictKey(int32_t number) : bits(static_cast<uint32_t>(number)) {}
    QPtrDictKey(uint32_t number) : bits(number) {}

    // The 32-bit value of the key: the number itself, or the pointer's two halves folded.
    uint32_t value() const { return static_cast<uint32_t>(bits) ^ static_cast<uint32_t>(static_cast<uint64_t>(bits) >> 32); }
    const void* pointer() const { return reinterpret_cast<const void*>(bits); }
    bool operator==(const QPtrDictKey& other) const { return bits == other.bits; }

private:
    uintptr_t bits;
};

inline uint32_t qDictKeyValue(const QPtrDictKey& key)
{
    return key.value();
}

template <typename T>
class QPtrDict : public QDictBase<QPtrDictKey, T> {
public:
    using QDictBase<QPtrDictKey, T>::QDictBase;
};
