// Shared set-up of the platform tests: a connected platform, a second X connection that
// injects input with XTest, a watchdog, and helpers that pump events until one matches.
#pragma once

#include "VrTestPeer.h"
#include "VrTestWatchdog.h"
#include "platform/VrPlatform.h"

#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include <functional>
#include <memory>
#include <vector>

class PlatformTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Pumps the platform's events until one matches or the time is up; every event seen
    // is kept in seen.
    bool waitFor(const std::function<bool(const VrNativeEvent&)>& matches, VrNativeEvent* found = nullptr,
                 int timeoutMs = 3000);
    // Drains everything that arrives within the given time.
    void drain(int ms = 100);

    // A top-level window, mapped and exposed.
    std::unique_ptr<VrNativeWindow> showTopLevel(const VrRect& geometry);
    // A child window, mapped; the caller waits for the events it needs of it.
    std::unique_ptr<VrNativeWindow> mapChild(const VrNativeWindow& parent, const VrRect& geometry);

    std::unique_ptr<VrPlatform> platform;
    // Input through XTest, and the other client of the tests that need one.
    VrTestPeer peer;
    Display* injector = nullptr;
    std::vector<VrNativeEvent> seen;

private:
    std::unique_ptr<VrTestWatchdog> watchdog;
};
