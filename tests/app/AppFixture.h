// Shared set-up of the application tests: an application on the private X server with its
// settings in a directory of its own, a watchdog, a recording message target and XTest input.
#pragma once

#include "VrApp.h"
#include "VrTestWatchdog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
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

class AppTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the loop without waiting until no idle work is left.
    void pumpIdle();
    // Runs the loop until the condition holds or the time is up.
    bool runUntil(const std::function<bool()>& condition, int timeoutMs = 3000);

    // Input through XTest on a connection of the test's own.
    void movePointer(int rootX, int rootY);
    void button(unsigned number, bool press);
    void key(unsigned long keysym, bool press);
    void sync();
    // What a window manager sends when the user closes a top-level window.
    void sendDeleteWindow(uintptr_t window);

    std::string configDirectory;
    std::unique_ptr<VrApp> app;
    VrEventLoop* loop = nullptr;

private:
    std::unique_ptr<VrTestWatchdog> watchdog;
    void* injector = nullptr;
};
