// VrReportText: fills the library's report templates. Unlike successive arg()
// calls it substitutes all markers in one pass, so a message or file name that
// itself contains "%1" is inserted as it stands.
#pragma once

#include "VrString.h"

#include <cstdint>
#include <initializer_list>

class VrReportText {
public:
    // Replaces "%1".."%n" by the n arguments; "%%" and other markers stay as they are.
    static VrString fill(const VrString& pattern, std::initializer_list<VrString> arguments);
    static VrString decimal(long long value);
    static VrString hex(unsigned long long value, int minimumDigits = 0);
    // The text followed by spaces up to width characters; longer text is kept whole.
    static VrString padded(const char* text, int width);
};
