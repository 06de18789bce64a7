// VrInputDialog: a modal box that asks for one line of text, or for an integer or a real number
// within limits, with "&OK" and "&Cancel".
#pragma once

#include "VrDialogBox.h"

class VrTextField;

inline constexpr uint32_t InputInteger = 0x1000000;   // an integer within the limits
inline constexpr uint32_t InputReal = 0x2000000;      // a real number within the limits
inline constexpr uint32_t InputPassword = 0x4000000;  // one '*' shown per character

class VrInputDialog : public VrDialogBox {
    VR_DECLARE(VrInputDialog)

public:
    // For the class factory before load.
    VrInputDialog() = default;
    // The label is a label text: outside text in it (a path) is the caller's to escape.
    VrInputDialog(VrWindow* ownerWindow, const VrString& caption, const VrString& label, VrImage* icon = nullptr,
                  uint32_t opts = 0, int32_t x = 0, int32_t y = 0, int32_t w = 0, int32_t h = 0);
    ~VrInputDialog() override;

    const VrString& getText() const;
    void setText(const VrString& text);
    void setColumns(int32_t n);
    // The limits apply while high is at least low.
    void setLimits(double low, double high);
    double getLowLimit() const { return lowLimit; }
    double getHighLimit() const { return highLimit; }
    VrTextField* textField() const { return field; }

    // 1 when accepted, 0 when cancelled.
    int execute(uint32_t placement = PlacementCursor) override;

    // A whole integer or real number (spaces around it allowed), in range of its type; a
    // number outside the limits, an overflow, NaN and infinity are refused.
    static bool readInteger(const VrString& text, long& value);
    static bool readReal(const VrString& text, double& value);

    int32_t onCmdAccept(VrObject* sender, VrSelector selector, void* data);

private:
    bool acceptable() const;
    bool withinLimits(double value) const;

    VrTextField* field = nullptr;
    double lowLimit = 1.0;
    double highLimit = 0.0;
};

// The text changes only when the user accepts.
bool getString(VrString& text, VrWindow* owner, const VrString& caption, const VrString& label,
               VrImage* icon = nullptr);
// The field starts with the value brought within low and high; the value changes only when the
// user accepts a number within them.
bool getInteger(int& value, VrWindow* owner, const VrString& caption, const VrString& label, VrImage* icon,
                int low, int high);
