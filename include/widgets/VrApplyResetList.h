// VrApplyResetList: the windows a dialog passes its apply and reset requests to, in order. The
// windows are not owned.
#pragma once

#include <vector>

class VrWindow;

class VrApplyResetList {
public:
    void addApplyReset(VrWindow* window) { windows.push_back(window); }
    void removeApplyReset(VrWindow* window);
    // The windows up to the first null entry.
    const std::vector<VrWindow*>& applyResetWindows() const { return windows; }

private:
    std::vector<VrWindow*> windows;
};
