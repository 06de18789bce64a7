// VrFont: a font from a description (face, size in tenths of a point, weight, slant, set width,
// encoding, hints), matched by the window system's font service. Text is measured and drawn
// as UTF-8, anti-aliased where the screen allows.
#pragma once

#include "VrId.h"
#include "VrString.h"

#include <cstdint>
#include <memory>

class VrNativeFont;

// Font hints.
enum VrFontHints : uint32_t {
    FontFixedPitch = 0x1,
    FontVariablePitch = 0x2,
    FontDecorative = 0x4,
    FontModern = 0x8,
    FontRoman = 0x10,
    FontScript = 0x20,
    FontSwiss = 0x40,
    FontRasterPreferred = 0x80,
    FontPlainName = 0x100,  // the face is a whole font name in the window system's own syntax
    FontScalablePreferred = 0x200,
    FontOutlinePreferred = 0x400,
};

enum VrFontSlant : uint32_t {
    SlantDontCare = 0,
    SlantRegular = 1,
    SlantItalic = 2,
    SlantOblique = 3,
    SlantReverseItalic = 4,
    SlantReverseOblique = 5,
};

// What a font should be; 0 in a field leaves it to the font service.
struct VrFontDesc {
    static constexpr int FaceSize = 104;

    char face[FaceSize] = {};
    uint32_t size = 0;      // tenths of a point
    uint32_t weight = 0;    // 100 to 900
    uint32_t slant = 0;     // VrFontSlant
    uint32_t setwidth = 0;  // 10 to 90
    uint32_t encoding = 0;
    uint32_t hints = 0;
};

class VrFont : public VrId {
    VR_DECLARE(VrFont)

public:
    // The description used when a font cannot be had as described: 9 point sans-serif.
    static VrFontDesc defaultDesc();

    VrFont();
    VrFont(VrApp* application, const VrFontDesc& description);
    // A font from a description text (see setFont).
    VrFont(VrApp* application, const char* description);
    ~VrFont() override;

    // Three forms: "[face] size weight slant encoding setwidth hints" with decimal numbers, where
    // a backslash takes the next character of the face as it is (so a face may hold "]");
    // "face,size,weight,slant,setwidth,encoding,hints" where weight, slant, set width and
    // encoding may be names ("bold", "italic", "condensed", "iso8859-1") and empty fields are 0;
    // or, without a comma, a whole font name of the window system. Every wanted value is
    // cleared first; false for an empty text. Only changes the description: call create again.
    bool setFont(const char* text);
    // The description in the bracket form, which setFont reads back unchanged.
    VrString getFont() const;
    void init(const VrFontDesc& description);
    VrFontDesc getFontDesc() const;

    // Matches and opens the font (once, while the display is open). A description the font
    // service cannot read is reported as a warning and the default font is used instead.
    void create() override;
    void detach() override;
    void destroy() override;

    // Ascent plus descent, and ascent; 1 before create.
    int32_t getFontHeight() const;
    int32_t getFontAscent() const;
    int32_t getFontDescent() const;
    // Advance of the UTF-8 text; before create, its length.
    int32_t getTextWidth(const char* text, uint32_t length) const;
    int32_t getTextWidth(const VrString& text) const;
    int32_t getTextHeight() const { return getFontHeight(); }
    bool isFontMono() const;

    const VrString& getName() const { return wantedFace; }
    const VrString& getActualName() const { return actualFace; }
    uint32_t getSize() const { return wantedSize; }
    uint32_t getActualSize() const { return actualSize; }
    uint32_t getWeight() const { return wantedWeight; }
    uint32_t getActualWeight() const { return actualWeight; }
    uint32_t getSlant() const { return wantedSlant; }
    uint32_t getActualSlant() const { return actualSlant; }
    uint32_t getSetWidth() const { return wantedSetWidth; }
    uint32_t getActualSetWidth() const { return actualSetWidth; }
    uint32_t getEncoding() const { return wantedEncoding; }
    uint32_t getActualEncoding() const { return actualEncoding; }
    uint32_t getHints() const { return hints; }

    // The opened font (null before create), for drawing contexts.
    VrNativeFont* nativeFont() const { return native.get(); }

    void save(VrStream& stream) const override;
    void load(VrStream& stream) override;

private:
    void clearWanted();

    VrString wantedFace;
    VrString actualFace;
    uint32_t wantedSize = 0;
    uint32_t actualSize = 0;
    uint32_t wantedWeight = 0;
    uint32_t actualWeight = 0;
    uint32_t wantedSlant = 0;
    uint32_t actualSlant = 0;
    uint32_t wantedSetWidth = 0;
    uint32_t actualSetWidth = 0;
    uint32_t wantedEncoding = 0;
    uint32_t actualEncoding = 0;
    uint32_t hints = 0;
    std::unique_ptr<VrNativeFont> native;
};
