// VrDrawable: something that can be drawn on, with a visual and a size of at least one pixel.
#pragma once

#include "VrId.h"

#include <cstdint>

class VrVisual;

class VrDrawable : public VrId {
    VR_DECLARE(VrDrawable)

public:
    VrDrawable();
    VrDrawable(VrApp* application, VrVisual* visual, int32_t width, int32_t height);
    ~VrDrawable() override;

    // The native drawing context of the drawable and its release; none in this base.
    virtual void* getDC();
    virtual int releaseDC(void* dc);
    // Stores the size, each raised to at least 1.
    virtual void resize(int32_t w, int32_t h);

    VrVisual* getVisual() const { return visual; }
    void setVisual(VrVisual* v) { visual = v; }
    int32_t getWidth() const { return width; }
    int32_t getHeight() const { return height; }

    void save(VrStream& stream) const override;
    void load(VrStream& stream) override;

protected:
    VrVisual* visual = nullptr;
    int32_t width = 1;
    int32_t height = 1;
};
