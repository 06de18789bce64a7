// A font opened by the platform's font service: what was asked, what was found, its metrics,
// and measuring UTF-8 text (invalid sequences are read as Latin-1).
#pragma once

#include <cstdint>
#include <string>

struct VrFontRequest {
    std::string face;       // empty: the service's default family
    std::string plainName;  // a whole name in the service's own syntax instead of the fields
    double pixelSize = 0;   // 0: the service's default size
    int weight = 0;         // 100 to 900, 0 any
    int slant = 0;          // 1 regular, 2 italic, 3 oblique, 4 and 5 reversed; 0 any
    int setWidth = 0;       // 10 to 90, 0 any
    bool fixedPitch = false;
    bool variablePitch = false;
    // Generic family when the face is empty or missing: "monospace", "serif", "sans-serif",
    // "cursive", "fantasy", or empty.
    std::string family;
    bool preferScalable = false;
    bool preferBitmap = false;
};

class VrNativeFont {
public:
    virtual ~VrNativeFont() = default;
    VrNativeFont(const VrNativeFont&) = delete;
    VrNativeFont& operator=(const VrNativeFont&) = delete;

    virtual int ascent() const = 0;
    virtual int descent() const = 0;
    virtual int textWidth(const char* text, int length) const = 0;

    // What the service found.
    virtual const std::string& family() const = 0;
    virtual double pixelSize() const = 0;
    virtual int weight() const = 0;
    virtual int slant() const = 0;
    virtual int setWidth() const = 0;
    virtual bool fixedPitch() const = 0;

    // Leaves the window system's font alone when the object goes, for a connection that is
    // being closed anyway.
    virtual void abandon() = 0;

protected:
    VrNativeFont() = default;
};
