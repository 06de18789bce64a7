// VrMenuSeparator: a groove across a menu pane between groups of entries; it takes no focus
// and no clicks.
#pragma once

#include "VrWindow.h"

class VrMenuSeparator : public VrWindow {
    VR_DECLARE(VrMenuSeparator)

public:
    static constexpr int32_t Height = 8;

    explicit VrMenuSeparator(VrWindow* pane, uint32_t opts = 0);

    int32_t getDefaultWidth() override;
    int32_t getDefaultHeight() override;
    void save(VrStream& stream) const override;
    void load(VrStream& stream) override;

    int32_t onPaint(VrObject* sender, VrSelector selector, void* data);
    int32_t onButton(VrObject* sender, VrSelector selector, void* data);

protected:
    VrMenuSeparator() = default;

private:
    uint32_t hiliteColor = 0;
    uint32_t shadowColor = 0;
};
