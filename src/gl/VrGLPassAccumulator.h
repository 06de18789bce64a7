// Averages the jittered passes of an antialiased frame where the visual has no accumulation
// buffer: in a float colour texture behind a framebuffer object, or in client memory.
#pragma once

#include "VrGL.h"

#include <cstdint>
#include <memory>
#include <vector>

class VrGLPassAccumulator {
public:
    virtual ~VrGLPassAccumulator() = default;

    static std::unique_ptr<VrGLPassAccumulator> makeFramebuffer();
    static std::unique_ptr<VrGLPassAccumulator> makeClientMemory();
    // Whether the current context has framebuffer objects and float textures.
    static bool framebufferOffered();

    // Starts an average of the size of the drawing surface; false when no storage can be had.
    bool begin(int width, int height);
    // Adds the frame in the current read buffer with the weight that keeps the running average.
    void accumulate();
    // Writes the average so far into the current draw buffer.
    virtual void present() = 0;
    int passes() const { return passCount; }
    // Frees the GL objects; the context they were made in must be current.
    virtual void release() {}
    // Forgets the GL objects of a context that is gone.
    virtual void forget() {}

protected:
    virtual bool allocate(int width, int height) = 0;
    virtual void add(int pass) = 0;

    int width = 0;
    int height = 0;
    int passCount = 0;
    // The colour buffer holds sRGB-encoded values: the driver's accumulation buffer then
    // averages them in linear light, and so does this one.
    bool linearLight = false;
};

// The average in a 32-bit float texture: each pass is copied into a byte texture and blended
// into the average with a constant weight, so no pixel leaves the server.
class VrGLFramebufferAccumulator : public VrGLPassAccumulator {
public:
    void present() override;
    void release() override;
    void forget() override;

protected:
    bool allocate(int w, int h) override;
    void add(int pass) override;

private:
    bool madeFor(int w, int h) const;

    GLuint framebuffer = 0;
    GLuint averageTexture = 0;
    GLuint passTexture = 0;
    int allocatedWidth = 0;
    int allocatedHeight = 0;
    bool allocatedLinear = false;
};

// The sums in client memory: each pass is read back and added up exactly, and the average is
// drawn back as pixels. Works on any context, at the cost of a read and a write per pass.
class VrGLClientAccumulator : public VrGLPassAccumulator {
public:
    void present() override;

protected:
    bool allocate(int w, int h) override;
    void add(int pass) override;

private:
    std::vector<uint8_t> frame;
    std::vector<float> sums;
    std::vector<uint8_t> average;
};
