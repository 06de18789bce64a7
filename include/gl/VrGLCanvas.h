// VrGLCanvas: a canvas with an OpenGL rendering context made for its GL visual's format. Canvases
// of one share ring share display lists, so a list compiled in any of them draws in all.
#pragma once

#include "VrCanvas.h"

#include <cstdint>
#include <memory>

class VrGLContext;
class VrGLVisual;

class VrGLCanvas : public VrCanvas {
    VR_DECLARE(VrGLCanvas)

public:
    // For the class factory before load: a ring of its own.
    VrGLCanvas();
    // With a share canvas the new one joins its ring, just before it; without, it forms its own.
    VrGLCanvas(VrWindow* parent, VrGLVisual* visual, VrGLCanvas* share = nullptr, VrObject* target = nullptr,
               uint16_t selector = 0, uint32_t opts = 0, int32_t x = 0, int32_t y = 0, int32_t w = 0,
               int32_t h = 0);
    // Leaves the ring (its neighbours are joined), then deletes the context and the window.
    ~VrGLCanvas() override;

    // The native window, made with the visual's format, then the context, sharing lists with the
    // first member of the ring that has one. Failures throw VrWindowException. A canvas hidden
    // inside its shell (itself or a parent below the shell) gets its context when it is first
    // made current: making one costs the driver's set-up, which a hidden canvas may never need.
    void create() override;
    void detach() override;
    void destroy() override;
    const char* nativeClassName() const override;

    // Makes the context first where it was put off. Each answers false, touching nothing, while
    // the canvas has no window.
    virtual bool makeContextCurrent();
    // Leaves no context current on this thread.
    virtual bool releaseContext();
    virtual bool isContextCurrent() const;
    // Presents the back buffer of the canvas.
    virtual void swapFrameBuffers();

    VrGLCanvas* getShareNext() const { return shareNext; }
    VrGLCanvas* getSharePrev() const { return sharePrev; }
    bool hasContext() const { return glContext != nullptr; }
    // The platform's context, for the GL classes built on the canvas (null until created).
    VrGLContext* context() const { return glContext.get(); }

    void save(VrStream& stream) const override;
    void load(VrStream& stream) override;
    void checkLoaded(const VrLoadCheck& check) const override;
    void forgetLoadedLinks(const VrLoadCheck& check) override;

protected:
    // The window is made with the visual's format; a visual without one cannot make it.
    const VrGLConfig* nativeGLConfig() const override;
    void nativeWindowCreated() override;
    // Called once each context exists, for the GL state a subclass keeps in it.
    virtual void contextCreated() {}

private:
    VrGLVisual* glVisual() const;
    void createContext();
    bool hiddenInItsShell() const;
    void unlinkFromRing();
    void deleteContext();

    VrGLCanvas* shareNext = this;
    VrGLCanvas* sharePrev = this;
    std::unique_ptr<VrGLContext> glContext;
    // The format the native window was made with (-1 without one).
    int32_t nativeFormat = -1;
};
