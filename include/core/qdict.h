// QDict: a QDictBase keyed by VrString, hashed with VrString::hash.
#pragma once

#include "VrString.h"
#include "qdictbase.h"

inline uint32_t qDictKeyValue(const VrString& key)
{
    return key.hash();
}

template <typename T>
class QDict : public QDictBase<VrString, T> {
public:
    using QDictBase<VrString, T>::QDictBase;
};
