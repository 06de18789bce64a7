// OpenGL on the platform: the framebuffer configurations the display offers, rendering
// contexts made for one of them (optionally sharing display lists), and off-screen surfaces.
#pragma once

#include "platform/VrPlatformTypes.h"

class VrNativeWindow;

// One framebuffer configuration as the GL visual scores it. Only configurations that can be
// drawn to a window in RGBA are listed.
struct VrGLConfig {
    int index = 0;  // 1-based position in the display's list; identifies the configuration
    int redBits = 0;
    int greenBits = 0;
    int blueBits = 0;
    int alphaBits = 0;
    int depthBits = 0;
    int stencilBits = 0;
    int accumRedBits = 0;
    int accumGreenBits = 0;
    int accumBlueBits = 0;
    int accumAlphaBits = 0;
    int sampleBuffers = 0;
    bool doubleBuffer = false;
    bool stereo = false;
    // Rendered without acceleration (on GLX: the configuration's caveat is "slow").
    bool generic = false;
    // A buffer swap copies the back buffer instead of exchanging it.
    bool swapCopy = false;
    bool pbufferCapable = false;
    int visualDepth = 0;   // depth of the window visual that goes with it
    bool pseudoColor = false;  // the visual needs a colour map filled by the library
};

// Something a context draws into without a window on screen.
class VrGLOffscreen {
public:
    virtual ~VrGLOffscreen() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
};

class VrGLContext {
public:
    virtual ~VrGLContext() = default;
    VrGLContext(const VrGLContext&) = delete;
    VrGLContext& operator=(const VrGLContext&) = delete;

    const VrGLConfig& config() const { return glConfig; }

    // Makes the context current on this thread for a window made with a matching config, whose
    // size the caller gives as it last set or heard it: a context already current on the window
    // at that size is left as it is, with no call to the window system.
    virtual bool makeCurrent(const VrNativeWindow& window, int width, int height) = 0;
    virtual bool makeCurrent(const VrGLOffscreen& surface) = 0;
    // Leaves no context current on this thread; false when this context was not current.
    virtual bool release() = 0;
    virtual bool isCurrent() const = 0;
    // Presents the back buffer of a double-buffered window.
    virtual void swapBuffers(const VrNativeWindow& window) = 0;

protected:
    explicit VrGLContext(const VrGLConfig& config) : glConfig(config) {}

    VrGLConfig glConfig;
};
