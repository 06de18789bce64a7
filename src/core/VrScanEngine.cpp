// VrScanEngine: conversions read in the manner of sscanf, with saturating
// signed integers and the library's own "-1 only when nothing was stored" rule.
#include "VrScanEngine.h"

#include "VrAscii.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Reads input against a scanf-style format and stores the converted fields through the caller's
// argument pointers. run walks the format and hands each directive to the method for its
// conversion; the first one that answers false ends the scan. They share one source, where a
// character read too far is put back, and one argument list held by reference, so fields take
// their arguments in format order. stored and inputEnded carry the outcome to run's result and are
// not reset there, so an engine object serves a single run.
bool isDigit(int c)
{
    return c >= '0' && c <= '9';
}

// A digit's value in bases up to 36; 99 for anything else.
int digitValue(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 99;
}

// The character returned is already consumed, or -1 at the end. A caller with no use for it must
// put it back, as run does for white space in the format.
int skipSpace(VrScanSource& in)
{
    int c;
    do
        c = in.next();
    while (c != -1 && VrAscii::isSpace(char(c)));
    return c;
}

} // namespace

bool VrScanEngine::literal(int expected)
{
    int c = in.next();
    if (c == expected)
        return true;
    // The mismatch stays available to whoever reads next. putBack also follows a -1, here and in
    // the conversions, so a source has to accept it at the end of input.
    in.putBack();
    inputEnded = c == -1;
    return false;
}

bool VrScanEngine::integer(const Directive& directive)
{
    int c = skipSpace(in);
    bool consumed = false;
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        consumed = true;
        c = in.next();
    }
    int base = 10;
    switch (directive.conversion) {
    case 'o':
        base = 8;
        break;
    case 'x':
    case 'X':
    case 'p':
        base = 16;
        break;
    case 'i':
        // Base 0 means undecided until the prefix is seen: 0x1F reads as 31, 017 as 15 and 17 as
        // 17.
        base = 0;
        break;
    default:
        break;
    }
    if (c == '0' && (base == 16 || base == 0)) {
        consumed = true;
        int prefix = in.next();
        if (prefix == 'x' || prefix == 'X') {
            base = 16;
            c = in.next();
        } else {
            // Only the look-ahead goes back; c is still the 0, which the digit loop then takes as
            // an ordinary digit.
            in.putBack();
            if (base == 0)
                base = 8;
        }
    }
    if (base == 0)
        base = 10;
    // Saturates at the 64-bit maximum, from which every narrower limit follows.
    unsigned long long value = 0;
    while (c != -1 && digitValue(c) < base) {
        auto digit = static_cast<unsigned long long>(digitValue(c));
        // Tested before multiplying, since the product could wrap. In base 10 with digit 6 the
        // bound is 1844674407370955160, so one more than that already saturates. A saturated value
        // stays so, being above every such bound.
        if (value > (ULLONG_MAX - digit) / static_cast<unsigned>(base))
            value = ULLONG_MAX;
        else
            value = value * static_cast<unsigned>(base) + digit;
        consumed = true;
        c = in.next();
    }
    in.putBack();
    if (!consumed) {
        inputEnded = c == -1;
        return false;
    }
    bool isSigned = directive.conversion == 'd' || directive.conversion == 'i' || directive.conversion == 'o';
    if (isSigned) {
        // 32-bit limits, or those of long with "l".
        long long lowest = directive.wide ? LONG_MIN : INT_MIN;
        long long highest = directive.wide ? LONG_MAX : INT_MAX;
        long long result;
        // The limits are compared as magnitudes. For int the lower one is 2147483648, so
        // -2147483648 and anything below give lowest, and what is left can be negated without
        // overflow.
        if (negative)
            result = value >= 0ULL - static_cast<unsigned long long>(lowest) ? lowest : -static_cast<long long>(value);
        else
            result = value > static_cast<unsigned long long>(highest) ? highest : static_cast<long long>(value);
        // A suppressed field is read in full but takes no argument and is not counted.
        if (directive.suppress)
            return true;
        if (directive.half)
            *va_arg(args, short*) = static_cast<short>(result);
        else if (directive.wide)
            *va_arg(args, long*) = static_cast<long>(result);
        else
            *va_arg(args, int*) = static_cast<int>(result);
    } else {
        if (directive.suppress)
            return true;
        if (directive.conversion == 'p')
            *va_arg(args, void**) = reinterpret_cast<void*>(static_cast<uintptr_t>(value));
        else if (directive.half)
            *va_arg(args, unsigned short*) = static_cast<unsigned short>(value);
        else if (directive.wide)
            *va_arg(args, unsigned long*) = static_cast<unsigned long>(value);
        else
            *va_arg(args, unsigned*) = static_cast<unsigned>(value);
    }
    ++stored;
    return true;
}

// Gathers the number's text one character at a time and leaves the conversion to strtod. Only
// digits, a sign, a point and an exponent get that far, so words such as inf or nan are refused.
bool VrScanEngine::floating(const Directive& directive)
{
    std::string number;
    int c = skipSpace(in);
    // Keeps c as the one character read but not yet taken, which the putBack after the exponent
    // relies on.
    auto take = [&]() {
        number.push_back(static_cast<char>(c));
        c = in.next();
    };
    if (c == '+' || c == '-')
        take();
    bool anyDigit = false;
    while (c != -1 && isDigit(c)) {
        take();
        anyDigit = true;
    }
    if (c == '.') {
        take();
        while (c != -1 && isDigit(c)) {
            take();
            anyDigit = true;
        }
    }
    if (anyDigit && (c == 'e' || c == 'E')) {
        // The exponent counts only with at least one digit; else it is put back.
        int marker = c;
        int sign = in.next();
        bool hasSign = sign == '+' || sign == '-';
        int digit = hasSign ? in.next() : sign;
        if (digit != -1 && isDigit(digit)) {
            number.push_back(static_cast<char>(marker));
            if (hasSign)
                number.push_back(static_cast<char>(sign));
            c = digit;
            while (c != -1 && isDigit(c))
                take();
        } else {
            // Undoes the look-ahead in reverse. With 2e+x, the x and the + go back here and the e
            // at the putBack below, so the field is 2 and the source must allow three steps back
            // in a row.
            in.putBack();
            if (hasSign)
                in.putBack();
            c = marker;
        }
    }
    in.putBack();
    if (!anyDigit) {
        // A lone sign or point counts as a mismatch, not as the end of input, even when nothing
        // follows it.
        inputEnded = c == -1 && number.empty();
        return false;
    }
    if (directive.suppress)
        return true;
    double value = strtod(number.c_str(), nullptr);
    if (directive.wide)
        *va_arg(args, double*) = value;
    else
        *va_arg(args, float*) = static_cast<float>(value);
    ++stored;
    return true;
}

// The caller's buffer needs room for the width plus the terminating zero; with width 0 only the
// input limits the length.
bool VrScanEngine::string(const Directive& directive)
{
    int c = skipSpace(in);
    char* out = directive.suppress ? nullptr : va_arg(args, char*);
    int n = 0;
    while (c != -1 && !VrAscii::isSpace(char(c)) && (directive.width == 0 || n < directive.width)) {
        if (out)
            out[n] = static_cast<char>(c);
        ++n;
        c = in.next();
    }
    in.putBack();
    if (n == 0) {
        inputEnded = c == -1;
        return false;
    }
    if (out) {
        out[n] = 0;
        ++stored;
    }
    return true;
}

// Takes the next characters as they are, white space included, and writes no terminating zero.
// Input that ends early still makes a field: %3c on ab stores two characters.
bool VrScanEngine::characters(const Directive& directive)
{
    int width = directive.width > 0 ? directive.width : 1;
    char* out = directive.suppress ? nullptr : va_arg(args, char*);
    int n = 0;
    for (; n < width; ++n) {
        int c = in.next();
        if (c == -1) {
            in.putBack();
            break;
        }
        if (out)
            out[n] = static_cast<char>(c);
    }
    // The width is at least 1, so only the end of input can leave n at zero.
    if (n == 0) {
        inputEnded = true;
        return false;
    }
    if (out)
        ++stored;
    return true;
}

// format comes in just after the [ and is left after the closing ], where run goes on. A set that
// is never closed fails before any input is read or argument taken.
bool VrScanEngine::scanSet(const Directive& directive, const char*& format)
{
    bool member[256] = {};
    bool negate = *format == '^';
    if (negate)
        ++format;
    // A ] at the very start is a member, not the end, so []a] holds ] and a.
    const char* first = format;
    for (; *format && (*format != ']' || format == first); ++format) {
        auto low = static_cast<unsigned char>(*format);
        // A - makes a range only between two characters; just before the closing ] it stands for
        // itself.
        if (format[1] == '-' && format[2] && format[2] != ']') {
            auto high = static_cast<unsigned char>(format[2]);
            // The counter is wider than a byte, so a range up to 255 still ends. A range with its
            // ends reversed adds nothing.
            for (unsigned c = low; c <= high; ++c)
                member[c] = true;
            format += 2;
        } else {
            member[low] = true;
        }
    }
    if (*format != ']')
        return false;
    ++format;
    char* out = directive.suppress ? nullptr : va_arg(args, char*);
    int n = 0;
    int c = in.next();
    // The character indexes a table of 256, so the source has to return 0 to 255, or -1 at the
    // end.
    while (c != -1 && member[c] != negate && (directive.width == 0 || n < directive.width)) {
        if (out)
            out[n] = static_cast<char>(c);
        ++n;
        c = in.next();
    }
    in.putBack();
    if (n == 0) {
        inputEnded = c == -1;
        return false;
    }
    if (out) {
        out[n] = 0;
        ++stored;
    }
    return true;
}

int VrScanEngine::run(const char* format)
{
    while (*format) {
        auto f = static_cast<unsigned char>(*format);
        if (VrAscii::isSpace(char(f))) {
            while (VrAscii::isSpace(*format))
                ++format;
            // White space in the format matches any amount in the input, none included, so it
            // cannot fail.
            skipSpace(in);
            in.putBack();
            continue;
        }
        ++format;
        if (f != '%') {
            if (!literal(f))
                break;
            continue;
        }
        if (*format == '%') {
            ++format;
            if (!literal('%'))
                break;
            continue;
        }
        Directive directive;
        if (*format == '*') {
            directive.suppress = true;
            ++format;
        }
        while (isDigit(*format)) {
            // Stops growing before int could overflow: the largest result is 99999999 * 10 + 9 =
            // 999999999.
            if (directive.width < 100000000)
                directive.width = directive.width * 10 + (*format - '0');
            ++format;
        }
        for (;; ++format) {
            if (*format == 'h')
                directive.half = true;
            else if (*format == 'l')
                directive.wide = true;
            else if (*format != 'L' && *format != 'q')
                break;
        }
        directive.conversion = *format;
        // A format that ends inside a directive must not be stepped past its zero; the conversion
        // 0 then fails in the default case.
        if (directive.conversion)
            ++format;
        bool ok;
        switch (directive.conversion) {
        case 'n':
            if (directive.suppress)
                ok = true;
            else if (directive.half)
                *va_arg(args, short*) = static_cast<short>(in.consumed());
            else if (directive.wide)
                *va_arg(args, long*) = in.consumed();
            else
                *va_arg(args, int*) = in.consumed();
            ok = true;
            break;
        case 'd':
        case 'i':
        case 'o':
        case 'u':
        case 'x':
        case 'X':
        case 'p':
            ok = integer(directive);
            break;
        case 'e':
        case 'E':
        case 'f':
        case 'g':
        case 'G':
            ok = floating(directive);
            break;
        case 's':
            ok = string(directive);
            break;
        case 'c':
            ok = characters(directive);
            break;
        case '[':
            ok = scanSet(directive, format);
            break;
        default:
            ok = false;
            break;
        }
        if (!ok)
            break;
    }
    // %d gives -1 on empty input but 0 on abc. Suppressed fields are not in stored, so %*d %d on
    // the input 5 gives -1 too.
    return stored == 0 && inputEnded ? -1 : stored;
}
