// VrScanEngine: the format-driven reader behind VrString::scan, over any
// source of characters.
#pragma once

#include <cstdarg>

// Where the engine reads: the next character (-1 at the end), putting the last
// one read back, and the count consumed so far (for "%n").
class VrScanSource {
public:
    virtual ~VrScanSource() = default;
    virtual int next() = 0;
    virtual void putBack() = 0;
    virtual int consumed() const = 0;
};

// Supports whitespace, literals, "%%", "*", widths for "%c", "%s" and "%[", the
// "h" and "l" modifiers, d i o u x X p e E f g G s c [ and n.
class VrScanEngine {
public:
    VrScanEngine(VrScanSource& in, va_list& args) : in(in), args(args) {}

    // The number of stored fields, or -1 when the input ended before the first.
    int run(const char* format);

private:
    struct Directive {
        bool suppress = false;
        int width = 0;
        bool half = false;
        bool wide = false;
        char conversion = 0;
    };

    bool literal(int expected);
    bool integer(const Directive& directive);
    bool floating(const Directive& directive);
    bool string(const Directive& directive);
    bool characters(const Directive& directive);
    bool scanSet(const Directive& directive, const char*& format);

    VrScanSource& in;
    va_list& args;
    int stored = 0;
    bool inputEnded = false;
};
