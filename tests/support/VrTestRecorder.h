// VrTestRecorder: a target for the widget tests that records every message sent to it, with the
// loop's clock, and answers 0 unless told to handle a message type.
#pragma once

#include "VrObject.h"

#include <cstdint>
#include <string>
#include <vector>

class VrEventLoop;

class VrTestRecorder : public VrObject {
    VR_DECLARE(VrTestRecorder)

public:
    struct Entry {
        VrObject* sender = nullptr;
        VrSelector selector = 0;
        intptr_t value = 0;  // the data pointer as an integer
        std::string text;    // the data as a C string, when dataIsText is set
        int64_t when = 0;    // microseconds of the loop's clock, 0 without a loop
    };

    int32_t handleDefault(VrObject* sender, VrSelector selector, void* data) override;
    // What came with the messages of one type, in the order they came.
    std::vector<intptr_t> values(uint16_t type) const;
    std::vector<std::string> texts(uint16_t type) const;
    std::vector<int64_t> times(uint16_t type) const;
    std::vector<VrSelector> selectors(uint16_t type) const;
    int count(uint16_t type) const;
    // The commands received, as their data values and as their selectors.
    std::vector<intptr_t> commands() const { return values(MsgCommand); }
    std::vector<VrSelector> commandSelectors() const { return selectors(MsgCommand); }

    VrEventLoop* loop = nullptr;
    // The data of MsgChanged, MsgCommand and MsgVerify is a C string, as a text field sends it.
    bool dataIsText = false;
    std::vector<Entry> got;
    // Message types the recorder claims to handle.
    std::vector<uint16_t> handles;

private:
    template <typename Field>
    std::vector<Field> collect(uint16_t type, Field Entry::*field) const;
};
