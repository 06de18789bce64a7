// VrId: the application and loop every native resource is made through.
#include "VrId.h"

#include "VrApp.h"
#include "VrEventLoop.h"
#include "VrStream.h"

VR_IMPLEMENT(VrId, VrObject)

VrId::VrId() : VrId(VrApp::instance()) {}

VrId::VrId(VrApp* application) : app(application), loop(application ? application->eventLoop() : nullptr) {}

VrId::~VrId()
{
    // Timers, chores and posted messages for the object go with it, while its application
    // and loop are still there.
    if (loop && app && VrApp::instance() == app && app->eventLoop() == loop)
        loop->forget(this);
}

void VrId::create() {}

void VrId::detach() {}

void VrId::destroy() {}

void VrId::save(VrStream& stream) const
{
    VrObject::save(stream);
    // The application is one per process and is never made from a stream: its slot holds
    // null, and loading takes the running application.
    stream.saveObject(nullptr);
}

void VrId::load(VrStream& stream)
{
    VrObject::load(stream);
    VrObject* saved = nullptr;
    stream.loadObject(saved);
    app = VrApp::instance();
    loop = app ? app->eventLoop() : nullptr;
}
