// The colours that frames and packers start in, taken from the application.
#pragma once

#include "VrApp.h"

// The application's border colours, and its base colour as the background; a widget made
// without an application keeps its own.
template <class Bordered>
void vrTakeApplicationColours(Bordered& widget)
{
    const VrApp* app = widget.getApp();
    if (!app)
        return;
    widget.setBaseColor(app->getBaseColor());
    widget.setHiliteColor(app->getHiliteColor());
    widget.setShadowColor(app->getShadowColor());
    widget.setBorderColor(app->getBorderColor());
    widget.setBackColor(app->getBaseColor());
}
