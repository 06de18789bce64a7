// vrTestRoundTrip: an object saved to memory and loaded back, as a file would carry it, for the
// persistence tests.
#pragma once

#include "VrMemoryStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// The loaded copy, owned by the caller; null, with a test failure, when a stream would not open.
// With swapBytes the stream is written and read in the other byte order.
template <typename T>
T* vrTestRoundTrip(const VrObject* object, bool swapBytes = false)
{
    VrMemoryStream out;
    out.swapBytes(swapBytes);
    if (!out.open(VrStream::Saving)) {
        ADD_FAILURE() << "the memory stream would not open for saving";
        return nullptr;
    }
    out.saveObject(object);
    std::vector<uint8_t> bytes(out.data(), out.data() + out.size());
    out.close();

    VrMemoryStream in;
    in.swapBytes(swapBytes);
    if (!in.open(VrStream::Loading, bytes.data(), int64_t(bytes.size()))) {
        ADD_FAILURE() << "the memory stream would not open for loading";
        return nullptr;
    }
    T* loaded = nullptr;
    in.loadObject(loaded);
    EXPECT_EQ(in.status(), VrStream::StatusOk);
    in.close();
    return loaded;
}
