// VrDrawable: a visual and a size that never falls below one pixel.
#include "VrDrawable.h"

#include "VrApp.h"
#include "VrStream.h"
#include "VrVisual.h"

#include <algorithm>

VR_IMPLEMENT(VrDrawable, VrId)

VrDrawable::VrDrawable() = default;

VrDrawable::VrDrawable(VrApp* application, VrVisual* v, int32_t w, int32_t h)
    : VrId(application), visual(v), width(std::max(w, 1)), height(std::max(h, 1))
{
}

VrDrawable::~VrDrawable() = default;

void* VrDrawable::getDC()
{
    return nullptr;
}

int VrDrawable::releaseDC(void*)
{
    return 0;
}

void VrDrawable::resize(int32_t w, int32_t h)
{
    width = std::max(w, 1);
    height = std::max(h, 1);
}

void VrDrawable::save(VrStream& stream) const
{
    VrId::save(stream);
    // Visuals are the application's, shared by its windows: the slot holds null, and a loaded
    // drawable takes the application's default visual.
    stream.saveObject(nullptr);
    stream << width << height;
}

void VrDrawable::load(VrStream& stream)
{
    VrId::load(stream);
    VrVisual* saved = nullptr;
    stream.loadObject(saved);
    visual = saved ? saved : app ? app->getDefaultVisual() : nullptr;
    stream >> width >> height;
}
