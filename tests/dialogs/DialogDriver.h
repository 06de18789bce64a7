// DialogDriver: plays the user while a modal loop runs. Its steps run one per turn of a short
// timer until each says it is done, so that a test can wait for a dialog to appear and then
// click on it through XTest from inside the loop that the dialog runs.
#pragma once

#include "VrApp.h"
#include "VrObject.h"

#include <functional>
#include <vector>

class DialogDriver : public VrObject {
public:
    using Step = std::function<bool()>;

    DialogDriver(VrApp* application, std::vector<Step> steps) : app(application), steps(std::move(steps)) {}
    ~DialogDriver() override { app->removeTimeout(this, Tick); }

    void start() { app->addTimeout(this, Tick, PollMs); }
    bool finished() const { return next >= steps.size(); }

    int32_t handleDefault(VrObject*, VrSelector selector, void*) override
    {
        if (vrSelectorType(selector) != MsgTimeout)
            return 0;
        if (!finished() && steps[next]())
            next++;
        if (!finished())
            app->addTimeout(this, Tick, PollMs);
        return 1;
    }

private:
    static constexpr uint16_t Tick = 1;
    static constexpr uint32_t PollMs = 10;
    VrApp* app;
    std::vector<Step> steps;
    size_t next = 0;
};
