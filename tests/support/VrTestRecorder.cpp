// VrTestRecorder: the messages a widget sends, kept for the test to look at.
#include "VrTestRecorder.h"

#include "VrEventLoop.h"

// Keeps a log of incoming messages: handleDefault() appends an entry to got, and the queries
// filter that log by message type, which preserves arrival order. The settings loop, dataIsText
// and handles are consulted as a message arrives, so they must be set beforehand.
VR_IMPLEMENT(VrTestRecorder, VrObject)

int32_t VrTestRecorder::handleDefault(VrObject* sender, VrSelector selector, void* data)
{
    Entry entry{sender, selector, reinterpret_cast<intptr_t>(data), {}, loop ? loop->now() : 0};
    const uint16_t type = vrSelectorType(selector);
    // The text is copied now because the sender's buffer need not outlive the call.
    if (dataIsText && data && (type == MsgChanged || type == MsgCommand || type == MsgVerify))
        entry.text = static_cast<const char*>(data);
    // Stored before the answer is chosen, so unhandled messages are logged as well.
    got.push_back(entry);
    for (uint16_t handled : handles)
        if (type == handled)
            return 1;
    return 0;
}

// The member pointer picks which field of the matching entries is copied out.
template <typename Field>
std::vector<Field> VrTestRecorder::collect(uint16_t type, Field Entry::*field) const
{
    std::vector<Field> out;
    for (const Entry& entry : got)
        if (vrSelectorType(entry.selector) == type)
            out.push_back(entry.*field);
    return out;
}

std::vector<intptr_t> VrTestRecorder::values(uint16_t type) const
{
    return collect(type, &Entry::value);
}

std::vector<std::string> VrTestRecorder::texts(uint16_t type) const
{
    return collect(type, &Entry::text);
}

std::vector<int64_t> VrTestRecorder::times(uint16_t type) const
{
    return collect(type, &Entry::when);
}

std::vector<VrSelector> VrTestRecorder::selectors(uint16_t type) const
{
    return collect(type, &Entry::selector);
}

int VrTestRecorder::count(uint16_t type) const
{
    int n = 0;
    for (const Entry& entry : got)
        n += vrSelectorType(entry.selector) == type;
    return n;
}
