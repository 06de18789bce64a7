// VrString: the library's owned 8-bit string with explicit length, printf-style
// formatting and positional "%1".."%9" substitution through arg().
#pragma once

#include <cstdarg>
#include <cstdint>
#include <climits>

class VrString {
public:
    VrString() = default;
    VrString(const char* chars);
    // A null pointer or a count of 0 or less gives the empty string.
    VrString(const char* chars, int count);
    // Concatenation of two C strings, as used by the + operators.
    VrString(const char* first, const char* second);
    VrString(const VrString& other);
    VrString(VrString&& other) noexcept;
    ~VrString();

    VrString& operator=(const VrString& other);
    VrString& operator=(VrString&& other) noexcept;
    VrString& operator=(const char* chars);

    int length() const { return reinterpret_cast<const int32_t*>(textPtr)[-1]; }
    const char* text() const { return textPtr; }
    bool isEmpty() const { return length() == 0; }
    char operator[](int pos) const { return textPtr[pos]; }
    // Writable characters for callers that fill a string after setLength(). The
    // marker table is dropped, since such writes cannot be tracked. An empty
    // string points into the shared empty block, which must not be written.
    char* data();

    // Every assignment discards the marker table; assigning a string to itself does nothing.
    VrString& assign(const VrString& other);
    VrString& assign(const char* chars);
    VrString& assign(const char* chars, int count);

    // Keeps the first min(old, n) characters; new characters read as NUL.
    VrString& setLength(int n);
    VrString& truncate(int n);
    VrString& clear();

    VrString& append(char c);
    VrString& append(const char* chars);
    VrString& append(const VrString& other);
    VrString& append(const char* chars, int count);
    VrString& operator+=(char c) { return append(c); }
    VrString& operator+=(const char* chars) { return append(chars); }
    VrString& operator+=(const VrString& other) { return append(other); }

    VrString& prepend(char c);
    VrString& prepend(const char* chars);
    VrString& prepend(const VrString& other);
    VrString& prepend(const char* chars, int count);

    // pos < 0 prepends, pos at or beyond the end appends.
    VrString& setCharAt(int pos, char c);
    VrString& replace(int pos, int m, const char* chars, int n);
    VrString& replace(int pos, int m, const char* chars);
    VrString& replace(int pos, int m, const VrString& other);
    VrString& remove(int pos, int n);

    // Replaces the first occurrence, or every occurrence when all is true.
    VrString& substitute(const char* org, int orgLen, const char* rep, int repLen, bool all = false);
    VrString& substitute(const char* org, const char* rep, bool all = false);
    VrString& substitute(const VrString& org, const VrString& rep, bool all = false);
    VrString& substitute(char orgChar, char repChar, bool all = false);

    VrString& trim();
    VrString& lower();
    VrString& upper();

    VrString left(int n) const;
    VrString mid(int pos, int n = INT_MAX) const;
    VrString section(char delimiter, int start, int num = 1) const;

    int find(char c, int from = 0) const;
    int rfind(char c, int from = INT_MAX) const;
    int find(const char* chars, int n, int from) const;
    int find(const char* chars, int from = 0) const;
    int find(const VrString& other, int from = 0) const;
    // h = (h * 33) ^ c over the characters as signed bytes: the key of QDict.
    uint32_t hash() const;

    // strtol and strtoul saturated to 32 bits; strtod, with ok false on a range
    // error or when nothing was read.
    int toInt(int base = 10) const;
    unsigned toUInt(int base = 10) const;
    double toDouble(bool* ok = nullptr) const;
    // Leading spaces, then digits of the base; no sign. ok tells whether a digit was read.
    uint64_t toUnsigned64(int base = 10, bool* ok = nullptr) const;

    // sscanf-like reading of the string; the number of stored fields, or -1 when
    // the input ended before the first one. "%s" and "%[" should carry a width.
    int scan(const char* format, ...) const __attribute__((format(scanf, 2, 3)));

    // printf-style formatting replacing the content. An empty or null format gives "".
    VrString& format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    VrString& vformat(const char* fmt, va_list args) __attribute__((format(printf, 2, 0)));

    // Each arg() replaces the lowest-numbered marker left ("%0" to "%99"; "%%" is not one).
    // A positive fieldWidth right-aligns, a negative one left-aligns; nothing is cut.
    VrString& arg(const VrString& s, int fieldWidth = 0);
    VrString& arg(const char* s, int fieldWidth = 0);
    VrString& arg(char c, int fieldWidth = 0);
    // Digits "0-9A-Z" in base 2..36; a negative width fills with "0" instead of spaces.
    VrString& arg(unsigned long long value, int fieldWidth = 0, int base = 10);
    VrString& arg(long long value, int fieldWidth = 0, int base = 10);
    VrString& arg(unsigned long value, int fieldWidth = 0, int base = 10) { return arg(static_cast<unsigned long long>(value), fieldWidth, base); }
    VrString& arg(long value, int fieldWidth = 0, int base = 10) { return arg(static_cast<long long>(value), fieldWidth, base); }
    VrString& arg(unsigned value, int fieldWidth = 0, int base = 10) { return arg(static_cast<unsigned long long>(value), fieldWidth, base); }
    VrString& arg(int value, int fieldWidth = 0, int base = 10) { return arg(static_cast<long long>(value), fieldWidth, base); }
    // printf "%<width>[.<precision>]<formatChar>"; formatChar is one of e E f F g G a A.
    VrString& arg(double value, int fieldWidth = 0, char formatChar = 'g', int precision = -1);

    static VrString fromNumber(unsigned long long value, int base = 10);
    static VrString fromNumber(long long value, int base = 10);
    static VrString fromNumber(unsigned long value, int base = 10) { return fromNumber(static_cast<unsigned long long>(value), base); }
    static VrString fromNumber(long value, int base = 10) { return fromNumber(static_cast<long long>(value), base); }
    static VrString fromNumber(unsigned value, int base = 10) { return fromNumber(static_cast<unsigned long long>(value), base); }
    static VrString fromNumber(int value, int base = 10) { return fromNumber(static_cast<long long>(value), base); }
    static VrString fromNumber(double value, char formatChar = 'g', int precision = -1);

    // Size of the heap block in bytes (length word, characters, NUL, spare); 0 when empty.
    int capacityBytes() const;

private:
    void resizeBlock(long long n);
    void assignChars(const char* chars, int count);
    void replaceChars(int pos, int m, const char* chars, int n);
    void discardMarkers();
    void buildMarkers();
    void adjustMarkers(int pos, int removed, int inserted);
    void dropMarkersFrom(int newLength);
    void substituteMarker(const char* replacement, int replacementLength);

    // The shared empty block: a zero length word and a NUL; never written.
    static const int32_t emptyBlock[2];
    static char* emptyText() { return const_cast<char*>(reinterpret_cast<const char*>(emptyBlock + 1)); }
    bool ownsBlock() const { return textPtr != emptyText(); }

    char* textPtr = emptyText();
    int32_t* argMarkers = nullptr;
};

VrString operator+(const VrString& a, const VrString& b);
VrString operator+(const VrString& a, const char* b);
VrString operator+(const char* a, const VrString& b);
VrString operator+(const VrString& a, char b);
VrString operator+(char a, const VrString& b);

// Difference of the first differing characters as unsigned bytes, 0 when equal;
// n of 0 or less compares equal.
int compare(const char* a, const char* b);
int compare(const char* a, const char* b, int n);
int compareCase(const char* a, const char* b);
int compareCase(const char* a, const char* b, int n);
inline int compare(const VrString& a, const VrString& b) { return compare(a.text(), b.text()); }
inline int compare(const VrString& a, const char* b) { return compare(a.text(), b); }
inline int compare(const char* a, const VrString& b) { return compare(a, b.text()); }
inline int compare(const VrString& a, const VrString& b, int n) { return compare(a.text(), b.text(), n); }
inline int compare(const VrString& a, const char* b, int n) { return compare(a.text(), b, n); }
inline int compare(const char* a, const VrString& b, int n) { return compare(a, b.text(), n); }
inline int compareCase(const VrString& a, const VrString& b) { return compareCase(a.text(), b.text()); }
inline int compareCase(const VrString& a, const char* b) { return compareCase(a.text(), b); }
inline int compareCase(const char* a, const VrString& b) { return compareCase(a, b.text()); }
inline int compareCase(const VrString& a, const VrString& b, int n) { return compareCase(a.text(), b.text(), n); }
inline int compareCase(const VrString& a, const char* b, int n) { return compareCase(a.text(), b, n); }
inline int compareCase(const char* a, const VrString& b, int n) { return compareCase(a, b.text(), n); }

// != and the reversed forms come from these through the language's rewriting.
inline bool operator==(const VrString& a, const VrString& b) { return compare(a, b) == 0; }
inline bool operator==(const VrString& a, const char* b) { return compare(a, b) == 0; }
inline bool operator<(const VrString& a, const VrString& b) { return compare(a, b) < 0; }
inline bool operator<(const VrString& a, const char* b) { return compare(a, b) < 0; }
inline bool operator<(const char* a, const VrString& b) { return compare(a, b) < 0; }

VrString VrStringFromFormat(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
VrString VrStringFromVFormat(const char* fmt, va_list args) __attribute__((format(printf, 1, 0)));
// Digits "0123456789ABCDEF" with a leading "-"; a base outside 2..16 is a fatal error.
VrString VrStringVal(int value, int base = 10);
// "%.*f" (formatIndex 0), "%.*E" (1) or "%.*G" (2).
VrString VrStringVal(double value, int precision, int formatIndex);
