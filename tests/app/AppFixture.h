// Shared set-up of the application tests: the GUI fixture, and a recording message target.
#pragma once

#include "VrGuiTest.h"

#include <functional>
#include <vector>

class VrWindow;

// The owner of a top-level window that has none.
inline VrWindow* const noOwner = nullptr;

// Remembers every message it gets and answers a fixed result.
class Recorder : public VrObject {
public:
    struct Message {
        VrObject* sender;
        VrSelector selector;
        void* data;
    };

    explicit Recorder(int32_t answer = 1) : answer(answer) {}
    int32_t handle(VrObject* sender, VrSelector selector, void* data) override
    {
        messages.push_back(Message{sender, selector, data});
        if (onMessage)
            onMessage(selector, data);
        return answer;
    }
    size_t count(uint16_t type) const;

    int32_t answer;
    std::vector<Message> messages;
    std::function<void(VrSelector selector, void* data)> onMessage;
};

class AppTest : public VrGuiTest {
protected:
    AppTest() : VrGuiTest("apptest") {}
};
