// VrRootWindow: the desktop, parent of every top-level window. It takes the screen's window
// instead of making one, is sized to the screen and is never destroyed natively.
#pragma once

#include "VrComposite.h"

class VrRootWindow : public VrComposite {
    VR_DECLARE(VrRootWindow)

public:
    VrRootWindow() = default;
    VrRootWindow(VrApp* application, VrVisual* visual);
    // Deletes the top-level windows from the first to the last.
    ~VrRootWindow() override;

    void create() override;
    void detach() override;
    void destroy() override;
    int32_t getDefaultWidth() override;
    int32_t getDefaultHeight() override;
    void setFocus() override;
    void killFocus() override;
    void recalc() override;
    void layout() override;
    void move(int32_t newX, int32_t newY) override;
    void resize(int32_t w, int32_t h) override;
    void position(int32_t newX, int32_t newY, int32_t w, int32_t h) override;
};
