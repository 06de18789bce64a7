// Shared set-up of the window tests: the GUI fixture, and small windows and targets that record
// what reaches them.
#pragma once

#include "VrComposite.h"
#include "VrEventLoop.h"
#include "VrGuiTest.h"
#include "VrWindow.h"

#include <functional>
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

class WindowTest : public VrGuiTest {
protected:
    WindowTest() : VrGuiTest("windowtest") {}

    // Creates the shell with its children, shows it and waits until the server shows it.
    void realize(VrWindow* shell);
};
