// Shared set-up of the window tests: an application with its display open on the test's X
// server, a second X connection that looks at the server and injects input with XTest, a
// watchdog, and small windows and targets that record what reaches them.
#pragma once

#include "VrApp.h"
#include "VrComposite.h"
#include "VrEventLoop.h"
#include "VrTestWatchdog.h"
#include "VrWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// Records every message no map takes, and answers with a set value.
class Recorder : public VrObject {
    VR_DECLARE(Recorder)

public:
    struct Entry {
        VrObject* sender = nullptr;
        VrSelector selector = 0;
        void* data = nullptr;
        VrEventRecord event;  // a copy when the data was an event record
    };

    int32_t handleDefault(VrObject* sender, VrSelector selector, void* data) override;
    // The received messages of one type.
    std::vector<Entry> ofType(uint16_t type) const;
    int count(VrSelector selector) const;

    std::vector<Entry> got;
    int32_t answer = 1;
    // Called for each message before it is recorded; its result, when not negative, is the answer.
    std::function<int32_t(VrObject*, VrSelector, void*)> react;
};

// A shell that lays itself out as one chore per batch of recalculations, counting its layouts.
class TestShell : public VrComposite {
    VR_DECLARE(TestShell)

public:
    static constexpr uint16_t IdLayout = VrWindow::IdLast;

    TestShell() = default;
    TestShell(VrApp* application, int32_t x, int32_t y, int32_t w, int32_t h)
        : VrComposite(application, nullptr, 0, x, y, w, h)
    {
    }
    ~TestShell() override;

    // A new shell lays itself out at the next idle step.
    void create() override;
    void recalc() override;
    void layout() override;
    int32_t onLayout(VrObject* sender, VrSelector selector, void* data);

    int layouts = 0;
};

// A window that takes the focus and counts its layouts.
class FocusWindow : public VrWindow {
    VR_DECLARE(FocusWindow)

public:
    FocusWindow() = default;
    explicit FocusWindow(VrWindow* parent, int32_t x = 0, int32_t y = 0, int32_t w = 20, int32_t h = 20)
        : VrWindow(parent, 0, x, y, w, h)
    {
    }
    bool canFocus() const override { return true; }
    void layout() override
    {
        layouts++;
        VrWindow::layout();
    }

    int layouts = 0;
};

// The X connection of the tests; Xlib itself is included only where it is used, since its
// macros clash with the library's names.
struct _XDisplay;

class WindowTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the loop without waiting for the given time.
    void pump(int ms = 50);
    // Runs the loop until the condition holds or the time is up.
    bool pumpUntil(const std::function<bool()>& condition, int ms = 3000);

    // What the X server knows of a window: geometry in its parent, and whether it is viewable.
    struct ServerView {
        int x = 0, y = 0, width = 0, height = 0;
        int rootX = 0, rootY = 0;
        bool viewable = false;
        bool mapped = false;
    };
    ServerView serverView(const VrWindow* window);

    // Creates the shell with its children, shows it and waits until the server shows it.
    void realize(VrWindow* shell);

    void movePointer(int rootX, int rootY);
    void button(unsigned number, bool press);
    void key(unsigned long keysym, bool press);

    VrApp* app = nullptr;
    VrEventLoop* loop = nullptr;
    _XDisplay* peer = nullptr;

private:
    std::unique_ptr<VrTestWatchdog> watchdog;
};
