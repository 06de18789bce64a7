// VrId: a message target owning a native resource that is made on demand (a window, a cursor,
// a font, a visual) and lives between create and destroy.
#pragma once

#include "VrObject.h"

#include <cstdint>

class VrApp;
class VrEventLoop;
class VrStream;

class VrId : public VrObject {
    VR_DECLARE(VrId)

public:
    // A native handle as the platform gives it; 0 means none.
    using Handle = uintptr_t;

    // For the class factory before load: the running application, if any.
    VrId();
    explicit VrId(VrApp* application);
    ~VrId() override;
    VrId(const VrId&) = delete;
    VrId& operator=(const VrId&) = delete;

    // Make, forget (leaving the native resource alone) and free the native resource.
    // Nothing to do in this base.
    virtual void create();
    virtual void detach();
    virtual void destroy();

    VrApp* getApp() const { return app; }
    VrEventLoop* getEventLoop() const { return loop; }
    void* getUserData() const { return userData; }
    void setUserData(void* data) { userData = data; }
    Handle id() const { return nativeHandle; }
    bool isCreated() const { return nativeHandle != 0; }

    // The application is saved as a reference to the running one, so loading never makes a
    // second application object.
    void save(VrStream& stream) const override;
    void load(VrStream& stream) override;

protected:
    VrApp* app = nullptr;
    VrEventLoop* loop = nullptr;
    void* userData = nullptr;
    Handle nativeHandle = 0;
};
