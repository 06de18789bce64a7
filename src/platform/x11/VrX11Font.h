// A font on X11: matched by fontconfig and opened with Xft, which draws it anti-aliased.
#pragma once

#include "platform/VrNativeFont.h"

#include <X11/Xft/Xft.h>

#include <memory>
#include <string>

class VrX11Graphics;

class VrX11Font : public VrNativeFont {
public:
    // The best match; null when the request is a plain name fontconfig cannot read.
    static std::unique_ptr<VrX11Font> open(VrX11Graphics& graphics, int screen, const VrFontRequest& request);
    ~VrX11Font() override;

    int ascent() const override { return font->ascent; }
    int descent() const override { return font->descent; }
    int textWidth(const char* text, int length) const override;
    const std::string& family() const override { return foundFamily; }
    double pixelSize() const override { return foundPixelSize; }
    int weight() const override { return foundWeight; }
    int slant() const override { return foundSlant; }
    int setWidth() const override { return foundSetWidth; }
    bool fixedPitch() const override { return monospaced; }
    void abandon() override { font = nullptr; }

    XftFont* xftFont() const { return font; }
    // Text as Xft takes it: UTF-8 when the bytes are valid UTF-8, else Latin-1.
    static bool isUtf8(const char* text, int length);
    // Xft measures and draws a long text only in pieces: it adds advances in a 16-bit field, and
    // one request cannot carry megabytes. The end of the piece that starts at from, at most
    // MaxPieceBytes later and never inside a UTF-8 character.
    static constexpr int MaxPieceBytes = 128;
    static int pieceEnd(const char* text, int length, int from, bool utf8);
    // The width of one piece.
    int pieceWidth(const char* text, int length, bool utf8) const;

private:
    VrX11Font(Display* display, XftFont* opened);

    Display* display = nullptr;
    XftFont* font = nullptr;
    std::string foundFamily;
    double foundPixelSize = 0;
    int foundWeight = 400;
    int foundSlant = 1;
    int foundSetWidth = 50;
    bool monospaced = false;
};
