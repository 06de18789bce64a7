// The platform contract: one object per connection to the window system, picked at start-up
// from the backends built in. The application, windows, drawing and GL classes reach the
// window system only through it and the small objects it hands out, all of which (windows,
// cursors, GL contexts and surfaces) must be gone before the platform is destroyed.
#pragma once

#include "platform/VrDragAndDrop.h"
#include "platform/VrEventSource.h"
#include "platform/VrGLContext.h"
#include "platform/VrGraphics.h"
#include "platform/VrNativeWindow.h"
#include "platform/VrPlatformTypes.h"
#include "platform/VrSelection.h"
#include "platform/VrWindowManager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VrPlatform;

// A window-system backend built into the library.
struct VrPlatformBackend {
    const char* name = "";  // how VR_PLATFORM names it ("x11")
    // Answers null and the reason when the backend cannot start here.
    std::unique_ptr<VrPlatform> (*connect)(const char* displayName, std::string& failure) = nullptr;
};

class VrPlatform {
public:
    // The backends built in, in the order they are tried.
    static const std::vector<VrPlatformBackend>& backends();
    // Connects to the named display (null or empty: the user's default) through the first
    // backend that can start, or through the one the environment variable VR_PLATFORM names.
    // Answers null and the reason when none can (a forced backend that is not built or cannot
    // start is not replaced by another).
    static std::unique_ptr<VrPlatform> connect(const char* displayName, std::string& failure);
    // An event source with no window system behind it, for an application that does not
    // connect: it waits for wake-ups, inputs and time-outs only.
    static std::unique_ptr<VrEventSource> createHeadlessEventSource();
    // Milliseconds of a clock that never jumps (changing the wall clock does not move it).
    static int64_t monotonicMs();

    virtual ~VrPlatform() = default;
    VrPlatform(const VrPlatform&) = delete;
    VrPlatform& operator=(const VrPlatform&) = delete;

    // The backend's name, which also starts its error texts ("X11").
    virtual const char* backendName() const = 0;
    virtual const std::string& displayName() const = 0;

    // The screen.
    virtual VrNativeHandle rootWindow() const = 0;
    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;
    // The part of the monitor that the rectangle lies on (the primary one when it lies on
    // none) that windows may cover: panels and docks are left out.
    virtual VrRect workArea(const VrRect& near) = 0;
    // The innermost native window under a screen point (the root when there is none).
    virtual VrNativeHandle windowAt(int rootX, int rootY) = 0;
    // Converts a point between two windows' coordinates; false when either is gone.
    virtual bool translate(VrNativeHandle from, VrNativeHandle to, int x, int y, int& outX, int& outY) = 0;
    // Pointer position on the screen and the current state bits.
    virtual bool queryPointer(int& rootX, int& rootY, uint32_t& state) = 0;

    // Native windows. Creation failures throw VrWindowException.
    virtual std::unique_ptr<VrNativeWindow> createWindow(const VrNativeWindowSpec& spec) = 0;
    // Wraps a window made by someone else; destroying the object leaves the window alone.
    virtual std::unique_ptr<VrNativeWindow> attachWindow(VrNativeHandle handle) = 0;

    // Cursors, freed with destroyCursor. Pixels are the library's colours (red in the low byte,
    // alpha in the high byte), row by row; a failure throws VrImageException.
    virtual VrNativeCursor createStockCursor(VrStockCursor shape) = 0;
    virtual VrNativeCursor createCursor(const uint32_t* pixels, int width, int height, int hotX, int hotY) = 0;
    virtual void destroyCursor(VrNativeCursor cursor) = 0;

    virtual VrEventSource& events() = 0;
    virtual VrSelection& selection() = 0;
    virtual VrDragAndDrop& dragAndDrop() = 0;
    // Drawing, pixmaps and fonts.
    virtual VrGraphics& graphics() = 0;

    // OpenGL. Context and surface failures throw VrWindowException.
    // Says that GL is going to be used: a backend may start loading its driver in the background,
    // while the caller makes fonts and windows.
    virtual void prepareGL() {}
    virtual const std::vector<VrGLConfig>& glConfigs() = 0;
    virtual std::unique_ptr<VrGLContext> createGLContext(const VrGLConfig& config, VrGLContext* share) = 0;
    // The same, answering null and the reason instead, for callers with failure texts of their own.
    virtual std::unique_ptr<VrGLContext> tryCreateGLContext(const VrGLConfig& config, VrGLContext* share,
                                                            std::string& failure) = 0;
    virtual std::unique_ptr<VrGLOffscreen> createGLOffscreen(const VrGLConfig& config, int width, int height) = 0;
    // The context current on the calling thread, if it is one of this platform's.
    virtual VrGLContext* currentGLContext() = 0;

    // Replaces the top-level window's icons by the pictures given (none clears them).
    virtual void setWindowIcons(VrNativeHandle window, const std::vector<VrIconPixels>& icons) = 0;
    // Whether a window manager that follows the extended hints runs now; without one, the
    // library emulates maximise and minimise.
    virtual bool windowManagerRunning() = 0;

    // Rings the bell; percent from -100 to 100 relative to the user's volume.
    virtual void bell(int percent) = 0;
    // Sends buffered requests to the window system.
    virtual void flush() = 0;
    // Sends them and waits until all have been handled (errors included).
    virtual void sync() = 0;

protected:
    VrPlatform() = default;
};
