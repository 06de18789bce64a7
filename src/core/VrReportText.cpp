// One-pass template filling for error reports.
#include "VrReportText.h"

#include "VrAscii.h"

#include <cstdio>
#include <cstring>

VrString VrReportText::fill(const VrString& pattern, std::initializer_list<VrString> arguments)
{
    const char* text = pattern.text();
    const int length = pattern.length();
    VrString result;
    int copiedUpTo = 0;
    for (int pos = 0; pos < length; ++pos) {
        if (text[pos] != '%')
            continue;
        if (text[pos + 1] == '%') {
            ++pos;
            continue;
        }
        int end = pos + 1;
        unsigned long long number = 0;
        while (end < length && VrAscii::isDigit(text[end]) && number <= arguments.size()) {
            number = number * 10 + static_cast<unsigned>(text[end] - '0');
            ++end;
        }
        if (end == pos + 1 || number == 0 || number > arguments.size())
            continue;
        result.append(text + copiedUpTo, pos - copiedUpTo);
        result.append(arguments.begin()[number - 1]);
        copiedUpTo = end;
        pos = end - 1;
    }
    result.append(text + copiedUpTo, length - copiedUpTo);
    return result;
}

VrString VrReportText::decimal(long long value)
{
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%lld", value);
    return VrString(buffer);
}

VrString VrReportText::hex(unsigned long long value, int minimumDigits)
{
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%0*llX", minimumDigits, value);
    return VrString(buffer);
}

VrString VrReportText::padded(const char* text, int width)
{
    VrString result(text);
    while (result.length() < width)
        result.append(' ');
    return result;
}
