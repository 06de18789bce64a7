// VrString: the heap block (length word, characters, NUL), editing that keeps
// the arg() marker table in step, formatting, conversion and the scanning engine.
#include "VrString.h"

#include "VrAllocGuard.h"
#include "VrAscii.h"
#include "VrOutput.h"
#include "VrScanEngine.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

// Keeps text in a heap block whose length word sits just before the characters, while an empty
// string owns no block. Edits run through resizeBlock() for the storage and, where a marker table
// exists, through adjustMarkers(), which shifts or drops it. The first arg() builds that table;
// each arg() formats its value into a FieldText and substituteMarker() puts it in place of the
// lowest marker left. Code that changes characters directly must either leave the markers' places
// intact or call discardMarkers(). Conversions and scan() read the text without changing it.
const int32_t VrString::emptyBlock[2] = {0, 0};

namespace {

// The first place of needle in text, or null; memmem is not in every C library.
const char* findBytes(const char* text, size_t length, const char* needle, size_t needleLength)
{
    const size_t at = std::string_view(text, length).find(std::string_view(needle, needleLength));
    return at == std::string_view::npos ? nullptr : text + at;
}

// Marker numbers above this are literal text: the table grows with the number,
// so "%999999999" from outside text must not claim gigabytes.
constexpr int MaxMarkerNumber = 99;
// Ends the digit run of a marker; digits beyond it are scanned as ordinary text.
constexpr int MaxMarkerDigits = 31;
// Element 0, five entries for %0 to %4 and the terminator pair: 1 + 10 + 2 = 13.
constexpr int InitialMarkerRoom = 13;
// Keeps the block size, the length word and every position inside int32 range.
constexpr long long MaxLength = INT_MAX - 64;

// Four bytes for the length word, then characters and NUL rounded up to 16. 15 characters need 4 +
// 16 = 20 bytes, and 16 characters already need 4 + 32 = 36.
size_t blockBytes(long long n)
{
    return 4 + ((static_cast<size_t>(n) + 16) & ~static_cast<size_t>(15));
}

int32_t* blockOf(char* text)
{
    return reinterpret_cast<int32_t*>(text) - 1;
}

// Compares addresses as integers, because ordering pointers into unrelated blocks has no defined
// result. Callers pass the length plus one, so that a pointer to the NUL counts as inside.
bool pointsInto(const char* p, const char* begin, long long bytes)
{
    auto address = reinterpret_cast<uintptr_t>(p);
    auto start = reinterpret_cast<uintptr_t>(begin);
    return address >= start && address < start + static_cast<uintptr_t>(bytes);
}

int checkedLength(const char* chars)
{
    if (!chars)
        return 0;
    size_t n = strlen(chars);
    if (n > static_cast<size_t>(MaxLength))
        VrAllocGuard::raise(__FILE__, __LINE__);
    return static_cast<int>(n);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Digits of value in base (2..36), written backwards so that they end at `end`.
int writeDigits(unsigned long long value, int base, char* end)
{
    static const char digitChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    int n = 0;
    do {
        *--end = digitChars[value % base];
        value /= base;
        ++n;
    } while (value != 0);
    return n;
}

// Replacement text of one arg() call: on the stack when short.
class FieldText {
public:
    char* allocate(long long n)
    {
        // Checked before the narrowing to int. A width near INT_MAX plus the sign's spare
        // character can exceed the limit.
        if (n > MaxLength)
            VrAllocGuard::raise(__FILE__, __LINE__);
        size = static_cast<int>(n);
        if (n <= static_cast<long long>(sizeof local))
            return chars = local;
        heap.setLength(size);
        return chars = heap.data();
    }
    // Drops the first n characters.
    void dropFront(int n)
    {
        chars += n;
        size -= n;
    }
    const char* text() const { return chars; }
    int length() const { return size; }

private:
    char local[128] = {};
    VrString heap;
    char* chars = local;
    int size = 0;
};

// Fill and digits of the integer forms of arg(): |fieldWidth| wide, spaces for a
// positive width, "0" for a negative one; one spare character in front for a sign.
void buildIntegerField(FieldText& field, unsigned long long magnitude, int fieldWidth, int base, bool negative)
{
    // Base 2 is the longest case: 64 digits for a 64-bit value.
    char digitBuffer[64];
    int digitCount = writeDigits(magnitude, base, digitBuffer + sizeof digitBuffer);
    long long width = fieldWidth < 0 ? -static_cast<long long>(fieldWidth) : fieldWidth;
    long long body = width > digitCount ? width : digitCount;
    // For -42, width 6 gives "   -42" and width -6 gives "-00042", both with the spare slot
    // dropped. Width 2 leaves no fill, so the sign goes into the spare slot and the field becomes
    // "-42", one wider than asked.
    char* out = field.allocate(body + 1);
    char* start = out + 1;
    long long fillCount = body - digitCount;
    memset(start, fieldWidth < 0 ? '0' : ' ', static_cast<size_t>(fillCount));
    memcpy(start + fillCount, digitBuffer + sizeof digitBuffer - digitCount, static_cast<size_t>(digitCount));
    // The sign takes the fill character next to the digits (or the first "0"),
    // or the spare slot when there is no fill.
    bool signInFront = negative && fillCount == 0;
    if (negative && !signInFront)
        start[fieldWidth < 0 ? 0 : fillCount - 1] = '-';
    if (signInFront)
        *out = '-';
    else
        field.dropFront(1);
}

// s filled with spaces to |fieldWidth|: on the left for a positive width.
void buildTextField(FieldText& field, const char* s, int n, int fieldWidth)
{
    long long width = fieldWidth < 0 ? -static_cast<long long>(fieldWidth) : fieldWidth;
    long long total = width > n ? width : n;
    char* out = field.allocate(total);
    long long fill = total - n;
    // "ab" with width 5 starts at 3 and gives "   ab"; with width -5 it starts at 0 and the spaces
    // follow.
    long long textAt = fieldWidth > 0 ? fill : 0;
    memset(out, ' ', static_cast<size_t>(total));
    if (n > 0)
        memcpy(out + textAt, s, static_cast<size_t>(n));
}

bool isFloatConversion(char c)
{
    // The NUL is excluded first because strchr also finds the terminator of its string.
    return c != 0 && strchr("eEfFgGaA", c) != nullptr;
}

void buildDoubleField(FieldText& field, double value, int fieldWidth, char formatChar, int precision)
{
    if (!isFloatConversion(formatChar)) {
        printWarning("VrString::arg(): '%c' is not a floating-point conversion; using 'g'.\n", formatChar);
        formatChar = 'g';
    }
    // The rest of the array is zero, so the format built here ends in a NUL; the longest is
    // "%*.*g". A negative width passed for "*" makes snprintf align to the left.
    char format[8] = {'%', '*'};
    int at = 2;
    // A precision of 0 or less is left out, so the C library's default applies, which is 6 for e,
    // f and g.
    if (precision > 0) {
        format[at++] = '.';
        format[at++] = '*';
    }
    format[at] = formatChar;
    auto print = [&](char* out, size_t size) {
        return precision > 0 ? snprintf(out, size, format, fieldWidth, precision, value)
                             : snprintf(out, size, format, fieldWidth, value);
    };
    char local[128];
    // snprintf returns the full length even when it had to cut. Up to 127 characters are taken
    // from the local buffer; a longer result is printed once more into one of the right size.
    int n = print(local, sizeof local);
    if (n < 0)
        n = 0;
    char* out = field.allocate(n);
    if (n < static_cast<int>(sizeof local))
        memcpy(out, local, static_cast<size_t>(n));
    else {
        // One byte more than the text, for the NUL that snprintf writes and the field does not
        // need.
        std::string wide(static_cast<size_t>(n) + 1, '\0');
        print(wide.data(), wide.size());
        memcpy(out, wide.data(), static_cast<size_t>(n));
    }
}

bool validArgBase(int base)
{
    if (base >= 2 && base <= 36)
        return true;
    printWarning("VrString::arg(): base %d is outside 2 to 36.\n", base);
    return false;
}

} // namespace

// ---- storage ----------------------------------------------------------------

void VrString::resizeBlock(long long n)
{
    // Zero or less gives up the block and returns to the shared empty text. This path allocates
    // nothing, so the noexcept move assignment can use it.
    if (n <= 0) {
        if (ownsBlock())
            free(blockOf(textPtr));
        textPtr = emptyText();
        return;
    }
    int old = length();
    if (n == old)
        return;
    if (n > MaxLength)
        VrAllocGuard::raise(__FILE__, __LINE__);
    // Null when the string is empty; realloc then acts as malloc. Characters gained by growing are
    // not initialized here, so the caller must fill them.
    int32_t* oldBlock = ownsBlock() ? blockOf(textPtr) : nullptr;
    // Lengths 16 to 31 share a block of 36 bytes, so going from 17 to 30 changes just the length
    // word and the NUL.
    if (oldBlock && blockBytes(n) == blockBytes(old)) {
        // Same 16-byte step: the block already has exactly the size the rule asks for.
        oldBlock[0] = static_cast<int32_t>(n);
        textPtr[n] = 0;
        return;
    }
    bool growing = n > old;
    // textPtr is untouched until the new block is there, so a growth that fails leaves the old
    // text whole.
    void* block = growing && VrAllocGuard::injectedFailure() ? nullptr : realloc(oldBlock, blockBytes(n));
    if (!block) {
        // A shrink that cannot move keeps its larger block; a growth fails cleanly.
        if (growing)
            VrAllocGuard::raise(__FILE__, __LINE__);
        block = oldBlock;
    }
    textPtr = reinterpret_cast<char*>(static_cast<int32_t*>(block) + 1);
    static_cast<int32_t*>(block)[0] = static_cast<int32_t>(n);
    textPtr[n] = 0;
}

int VrString::capacityBytes() const
{
    // The block size is not stored but follows from the length, which is why resizeBlock() must
    // keep to the blockBytes() steps.
    return ownsBlock() ? static_cast<int>(blockBytes(length())) : 0;
}

// Replaces the characters but leaves the marker table alone; callers on a string that may have one
// must discard it.
void VrString::assignChars(const char* chars, int count)
{
    if (!chars || count <= 0) {
        resizeBlock(0);
        return;
    }
    // The source lies in the block that resizeBlock() would move or cut, so it is copied out
    // first. After the swap the temporary frees the old block.
    if (ownsBlock() && pointsInto(chars, textPtr, length() + 1LL)) {
        VrString copy(chars, count);
        std::swap(textPtr, copy.textPtr);
        return;
    }
    resizeBlock(count);
    memcpy(textPtr, chars, static_cast<size_t>(count));
}

VrString::VrString(const char* chars)
{
    assignChars(chars, checkedLength(chars));
}

VrString::VrString(const char* chars, int count)
{
    assignChars(chars, count);
}

VrString::VrString(const char* first, const char* second)
{
    int a = checkedLength(first);
    int b = checkedLength(second);
    resizeBlock(static_cast<long long>(a) + b);
    if (a)
        memcpy(textPtr, first, static_cast<size_t>(a));
    if (b)
        memcpy(textPtr + a, second, static_cast<size_t>(b));
}

// The marker table is not copied; the copy builds its own at its first arg().
VrString::VrString(const VrString& other)
{
    assignChars(other.textPtr, other.length());
}

// The source is left as a valid empty string without a table, so its destructor frees nothing that
// moved here.
VrString::VrString(VrString&& other) noexcept
    : textPtr(std::exchange(other.textPtr, emptyText())), argMarkers(std::exchange(other.argMarkers, nullptr))
{
}

VrString::~VrString()
{
    if (ownsBlock())
        free(blockOf(textPtr));
    free(argMarkers);
}

VrString& VrString::operator=(const VrString& other)
{
    return assign(other);
}

VrString& VrString::operator=(VrString&& other) noexcept
{
    // Moving onto itself would otherwise end in the clearing below and lose the text. After the
    // swap it is this string's old block and table that are released through the other.
    if (this != &other) {
        std::swap(textPtr, other.textPtr);
        std::swap(argMarkers, other.argMarkers);
        other.resizeBlock(0);
        other.discardMarkers();
    }
    return *this;
}

VrString& VrString::operator=(const char* chars)
{
    return assign(chars);
}

// The caller may write through the pointer, so the table can no longer be relied on. Writes
// through a pointer kept beyond a later arg() go unnoticed, and any change of length may move the
// block.
char* VrString::data()
{
    discardMarkers();
    return textPtr;
}

VrString& VrString::assign(const VrString& other)
{
    if (this == &other)
        return *this;
    return assign(other.textPtr, other.length());
}

VrString& VrString::assign(const char* chars)
{
    return assign(chars, checkedLength(chars));
}

VrString& VrString::assign(const char* chars, int count)
{
    // Assigning the string's whole own text changes nothing, so the marker table can stay.
    if (chars == textPtr && count == length())
        return *this;
    assignChars(chars, count);
    discardMarkers();
    return *this;
}

VrString& VrString::setLength(int n)
{
    int old = length();
    if (n == old)
        return *this;
    resizeBlock(n);
    // The added zeros are neither digits nor "%", so they cannot change a marker and the table
    // needs no update.
    if (n > old)
        memset(textPtr + old, 0, static_cast<size_t>(n - old));
    else
        dropMarkersFrom(n < 0 ? 0 : n);
    return *this;
}

VrString& VrString::truncate(int n)
{
    return setLength(n < length() ? n : length());
}

VrString& VrString::clear()
{
    return setLength(0);
}

// ---- editing ----------------------------------------------------------------

VrString& VrString::append(char c)
{
    int old = length();
    resizeBlock(old + 1LL);
    textPtr[old] = c;
    // Even one character matters to the table: a "5" appended after "%1" turns it into "%15".
    adjustMarkers(old, 0, 1);
    return *this;
}

VrString& VrString::append(const char* chars)
{
    return append(chars, checkedLength(chars));
}

VrString& VrString::append(const VrString& other)
{
    return append(other.textPtr, other.length());
}

VrString& VrString::append(const char* chars, int count)
{
    if (!chars || count <= 0)
        return *this;
    int old = length();
    if (ownsBlock() && pointsInto(chars, textPtr, old + 1LL)) {
        // Our own characters: find them again after the block has moved.
        long long offset = chars - textPtr;
        resizeBlock(old + static_cast<long long>(count));
        // memmove, because a source range that takes in the old NUL overlaps the place it is
        // copied to.
        memmove(textPtr + old, textPtr + offset, static_cast<size_t>(count));
    } else {
        resizeBlock(old + static_cast<long long>(count));
        memcpy(textPtr + old, chars, static_cast<size_t>(count));
    }
    adjustMarkers(old, 0, count);
    return *this;
}

VrString& VrString::prepend(char c)
{
    return prepend(&c, 1);
}

VrString& VrString::prepend(const char* chars)
{
    return prepend(chars, checkedLength(chars));
}

VrString& VrString::prepend(const VrString& other)
{
    return prepend(other.textPtr, other.length());
}

VrString& VrString::prepend(const char* chars, int count)
{
    return replace(0, 0, chars, count);
}

// A position before the text prepends and one behind it appends, so the string may grow.
VrString& VrString::setCharAt(int pos, char c)
{
    if (pos < 0)
        return prepend(c);
    if (pos >= length())
        return append(c);
    // With a table the edit must go through replaceChars(), since the new character could make or
    // break a marker.
    if (argMarkers)
        replaceChars(pos, 1, &c, 1);
    else
        textPtr[pos] = c;
    return *this;
}

// Clips the range to the text and then edits. A range that ends at or before the start inserts in
// front, and a position at or behind the end appends. Null characters or a negative n mean that
// nothing is inserted.
VrString& VrString::replace(int pos, int m, const char* chars, int n)
{
    if (!chars || n < 0)
        n = 0;
    int total = length();
    // Added in 64 bits, so that a huge m meaning "up to the end" does not overflow.
    if (static_cast<long long>(pos) + m <= 0) {
        if (n > 0)
            replaceChars(0, 0, chars, n);
    } else if (pos >= total) {
        if (n > 0)
            replaceChars(total, 0, chars, n);
    } else {
        // The part before the text is cut off: position -2 with 5 characters becomes position 0
        // with 3.
        if (pos < 0) {
            m += pos;
            pos = 0;
        }
        if (m > total - pos)
            m = total - pos;
        if (m < 0)
            m = 0;
        if (m > 0 || n > 0)
            replaceChars(pos, m, chars, n);
    }
    return *this;
}

VrString& VrString::replace(int pos, int m, const char* chars)
{
    return replace(pos, m, chars, checkedLength(chars));
}

VrString& VrString::replace(int pos, int m, const VrString& other)
{
    return replace(pos, m, other.textPtr, other.length());
}

// The range [pos, pos + m) lies within the text; n new characters take its place.
void VrString::replaceChars(int pos, int m, const char* chars, int n)
{
    int total = length();
    // The new characters come from this text, which the moves below would overwrite or relocate,
    // so they are copied first.
    if (n > 0 && ownsBlock() && pointsInto(chars, textPtr, total + 1LL)) {
        VrString copy(chars, n);
        replaceChars(pos, m, copy.textPtr, n);
        return;
    }
    long long newLength = static_cast<long long>(total) - m + n;
    size_t tail = static_cast<size_t>(total - pos - m);
    // The order differs on purpose. Growing needs the larger block before the tail can move right;
    // shrinking must move the tail left before resizeBlock() cuts it off.
    if (n > m) {
        resizeBlock(newLength);
        memmove(textPtr + pos + n, textPtr + pos + m, tail);
    } else if (n < m) {
        memmove(textPtr + pos + n, textPtr + pos + m, tail);
        resizeBlock(newLength);
    }
    if (n > 0)
        memcpy(textPtr + pos, chars, static_cast<size_t>(n));
    // Comes last because adjustMarkers() inspects the finished text around the edit.
    adjustMarkers(pos, m, n);
}

VrString& VrString::remove(int pos, int n)
{
    if (n <= 0 || pos >= length() || static_cast<long long>(pos) + n <= 0)
        return *this;
    return replace(pos, n, nullptr, 0);
}

VrString& VrString::substitute(const char* org, int orgLen, const char* rep, int repLen, bool all)
{
    if (!org || orgLen <= 0)
        return *this;
    if (!rep || repLen < 0)
        repLen = 0;
    // Search text or replacement taken from this string would change during the edit, so both are
    // copied and the call starts again.
    if (ownsBlock() && (pointsInto(org, textPtr, length() + 1LL) || pointsInto(rep, textPtr, length() + 1LL))) {
        VrString orgCopy(org, orgLen);
        VrString repCopy(rep, repLen);
        return substitute(orgCopy.textPtr, orgLen, repCopy.textPtr, repLen, all);
    }
    if (!argMarkers && all) {
        // No table to keep in step: count the hits, then build the result at once.
        auto nextHit = [&](int from) {
            const void* hit = from <= length() - orgLen
                ? findBytes(textPtr + from, static_cast<size_t>(length() - from), org, static_cast<size_t>(orgLen))
                : nullptr;
            return hit ? static_cast<int>(static_cast<const char*>(hit) - textPtr) : -1;
        };
        long long hits = 0;
        for (int at = nextHit(0); at >= 0; at = nextHit(at + orgLen))
            ++hits;
        if (hits == 0)
            return *this;
        VrString result;
        // Computed in 64 bits and allocated once. "aaa" with "aa" replaced by "b" has one hit, as
        // hits do not overlap, so the length is 3 + 1 * (1 - 2) = 2 and the result "ba".
        result.resizeBlock(length() + hits * (repLen - orgLen));
        char* out = result.textPtr;
        int copied = 0;
        for (int at = nextHit(0); at >= 0; at = nextHit(at + orgLen)) {
            memcpy(out, textPtr + copied, static_cast<size_t>(at - copied));
            out += at - copied;
            if (repLen > 0)
                memcpy(out, rep, static_cast<size_t>(repLen));
            out += repLen;
            copied = at + orgLen;
        }
        memcpy(out, textPtr + copied, static_cast<size_t>(length() - copied));
        // Neither string has a marker table here, so swapping the text is enough; the old block
        // goes with the result.
        std::swap(textPtr, result.textPtr);
        return *this;
    }
    int pos = 0;
    while (length() - pos >= orgLen) {
        if (memcmp(textPtr + pos, org, static_cast<size_t>(orgLen)) == 0) {
            replaceChars(pos, orgLen, rep, repLen);
            if (!all)
                break;
            // Skips the inserted text. Replacing "a" by "aa" would otherwise find its own output
            // again and never end.
            pos += repLen;
        } else {
            ++pos;
        }
    }
    return *this;
}

VrString& VrString::substitute(const char* org, const char* rep, bool all)
{
    return substitute(org, checkedLength(org), rep, checkedLength(rep), all);
}

VrString& VrString::substitute(const VrString& org, const VrString& rep, bool all)
{
    return substitute(org.textPtr, org.length(), rep.textPtr, rep.length(), all);
}

VrString& VrString::substitute(char orgChar, char repChar, bool all)
{
    int total = length();
    for (int i = 0; i < total; ++i) {
        if (textPtr[i] != orgChar)
            continue;
        // Writing in place keeps the length, but a "%" or a digit may appear or vanish, so a table
        // requires the full edit.
        if (argMarkers)
            replaceChars(i, 1, &repChar, 1);
        else
            textPtr[i] = repChar;
        if (!all)
            break;
    }
    return *this;
}

VrString& VrString::trim()
{
    int begin = 0;
    int end = length();
    while (begin < end && VrAscii::isSpace(textPtr[begin]))
        ++begin;
    while (end > begin && VrAscii::isSpace(textPtr[end - 1]))
        --end;
    if (begin > 0 || end < length())
        assignChars(textPtr + begin, end - begin);
    discardMarkers();
    return *this;
}

VrString& VrString::lower()
{
    // Changing case moves no character and touches neither "%" nor digits, so the marker table
    // stays right. An empty string is never written to.
    for (int i = 0, n = length(); i < n; ++i)
        textPtr[i] = VrAscii::lower(textPtr[i]);
    return *this;
}

VrString& VrString::upper()
{
    for (int i = 0, n = length(); i < n; ++i)
        textPtr[i] = VrAscii::upper(textPtr[i]);
    return *this;
}

// ---- extraction -------------------------------------------------------------

VrString VrString::left(int n) const
{
    if (n <= 0)
        return VrString();
    return VrString(textPtr, n < length() ? n : length());
}

VrString VrString::mid(int pos, int n) const
{
    if (n <= 0 || pos >= length())
        return VrString();
    long long start = pos;
    long long count = n;
    // Characters asked for before the start are lost from the count: position -2 with 5 gives the
    // first 3.
    if (start < 0) {
        count += start;
        start = 0;
    }
    if (count <= 0)
        return VrString();
    if (count > length() - start)
        count = length() - start;
    return VrString(textPtr + start, static_cast<int>(count));
}

VrString VrString::section(char delimiter, int start, int num) const
{
    // Fields are counted from 0 and the delimiters between the chosen ones are kept: for
    // "a,b,c,d", start 1 and num 2 give "b,c". A start behind the last field gives an empty
    // string, and too large a num takes the rest.
    if (num <= 0)
        return VrString();
    int begin = 0;
    for (int field = 0; field < start; ++field) {
        int next = find(delimiter, begin);
        if (next < 0)
            return VrString();
        begin = next + 1;
    }
    int end = begin;
    for (int remaining = num;;) {
        int next = find(delimiter, end);
        if (next < 0) {
            end = length();
            break;
        }
        if (--remaining == 0) {
            end = next;
            break;
        }
        end = next + 1;
    }
    return VrString(textPtr + begin, end - begin);
}

VrString operator+(const VrString& a, const VrString& b)
{
    VrString result(a);
    result.append(b);
    return result;
}

VrString operator+(const VrString& a, const char* b)
{
    VrString result(a);
    result.append(b);
    return result;
}

VrString operator+(const char* a, const VrString& b)
{
    VrString result(a);
    result.append(b);
    return result;
}

VrString operator+(const VrString& a, char b)
{
    VrString result(a);
    result.append(b);
    return result;
}

VrString operator+(char a, const VrString& b)
{
    VrString result(&a, 1);
    result.append(b);
    return result;
}

// ---- searching and comparing ------------------------------------------------

int VrString::find(char c, int from) const
{
    // A negative start means the beginning here, whereas the search for several characters below
    // reports no hit for it.
    if (from < 0)
        from = 0;
    if (from >= length())
        return -1;
    const void* hit = memchr(textPtr + from, c, static_cast<size_t>(length() - from));
    return hit ? static_cast<int>(static_cast<const char*>(hit) - textPtr) : -1;
}

int VrString::rfind(char c, int from) const
{
    if (from < 0)
        return -1;
    // A start behind the end begins at the last character; in an empty string the loop does not
    // run.
    for (int i = from < length() - 1 ? from : length() - 1; i >= 0; --i)
        if (textPtr[i] == c)
            return i;
    return -1;
}

int VrString::find(const char* chars, int n, int from) const
{
    // The last test is written as a subtraction so that from + n cannot overflow. An empty search
    // text is never found.
    if (!chars || from < 0 || n <= 0 || length() < n || from > length() - n)
        return -1;
    const void* hit = findBytes(textPtr + from, static_cast<size_t>(length() - from), chars, static_cast<size_t>(n));
    return hit ? static_cast<int>(static_cast<const char*>(hit) - textPtr) : -1;
}

int VrString::find(const char* chars, int from) const
{
    return find(chars, checkedLength(chars), from);
}

int VrString::find(const VrString& other, int from) const
{
    return find(other.textPtr, other.length(), from);
}

uint32_t VrString::hash() const
{
    uint32_t h = 0;
    // Goes through signed char so that bytes above 127 hash alike whether the platform's char is
    // signed or not. "ab" gives 97, then (97 * 33) ^ 98 = 3299.
    for (int i = 0, n = length(); i < n; ++i)
        h = (h * 33) ^ static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(textPtr[i])));
    return h;
}

int compare(const char* a, const char* b)
{
    return compare(a, b, INT_MAX);
}

// Compares as unsigned bytes up to the first difference, the NUL or n characters, with null
// counting as empty. The sign gives the order: "ab" against "abc" yields 0 - 99.
int compare(const char* a, const char* b, int n)
{
    if (!a)
        a = "";
    if (!b)
        b = "";
    for (int i = 0; i < n; ++i) {
        auto x = static_cast<unsigned char>(a[i]);
        auto y = static_cast<unsigned char>(b[i]);
        if (x != y || x == 0)
            return x - y;
    }
    return 0;
}

int compareCase(const char* a, const char* b)
{
    return compareCase(a, b, INT_MAX);
}

int compareCase(const char* a, const char* b, int n)
{
    if (!a)
        a = "";
    if (!b)
        b = "";
    for (int i = 0; i < n; ++i) {
        int x = static_cast<unsigned char>(VrAscii::lower(a[i]));
        int y = static_cast<unsigned char>(VrAscii::lower(b[i]));
        if (x != y || x == 0)
            return x - y;
    }
    return 0;
}

// ---- conversion -------------------------------------------------------------

int VrString::toInt(int base) const
{
    // long has 64 bits on some platforms, so the clamps give the same result everywhere:
    // "3000000000" becomes INT_MAX. Text without a number gives 0.
    long value = strtol(textPtr, nullptr, base);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

unsigned VrString::toUInt(int base) const
{
    // The 32-bit strtoul: out of range saturates, a minus sign negates modulo 2^32.
    unsigned long value = strtoul(textPtr, nullptr, base);
    const char* p = textPtr;
    while (VrAscii::isSpace(*p))
        ++p;
    // Undoes the negation to test the size of the number as written. With a 64-bit long, "-2" has
    // magnitude 2 and returns 4294967294, while "4294967296" is too large and saturates.
    unsigned long magnitude = *p == '-' ? 0UL - value : value;
    if (value == ULONG_MAX || magnitude > UINT_MAX)
        return UINT_MAX;
    return static_cast<unsigned>(value);
}

double VrString::toDouble(bool* ok) const
{
    char* end = nullptr;
    // strtod sets errno on a range error but does not reset it, so an old ERANGE would spoil the
    // result. Text after the number is accepted: "1.5x" gives 1.5 with ok true.
    errno = 0;
    double value = strtod(textPtr, &end);
    if (ok)
        *ok = errno != ERANGE && end != textPtr;
    return value;
}

uint64_t VrString::toUnsigned64(int base, bool* ok) const
{
    // Skips blanks only and knows no sign. Reading stops at the first character that is no digit
    // of the base, so "12ab" in base 10 gives 12.
    const char* p = textPtr;
    while (*p == ' ')
        ++p;
    uint64_t value = 0;
    bool anyDigit = false;
    for (;; ++p) {
        int digit;
        if (*p >= '0' && *p <= '9')
            digit = *p - '0';
        else if (*p >= 'a' && *p <= 'z')
            digit = *p - 'a' + 10;
        else if (*p >= 'A' && *p <= 'Z')
            digit = *p - 'A' + 10;
        else
            break;
        if (digit >= base)
            break;
        // Too many digits wrap modulo 2^64; ok reports just that at least one digit was read.
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        anyDigit = true;
    }
    if (ok)
        *ok = anyDigit;
    return value;
}

// ---- formatting -------------------------------------------------------------

VrString& VrString::format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    vformat(fmt, args);
    va_end(args);
    return *this;
}

VrString& VrString::vformat(const char* fmt, va_list args)
{
    // Formatted into a new string, so that arguments pointing into this one stay valid.
    VrString result;
    if (fmt && *fmt) {
        char local[1024];
        va_list first;
        // The first pass uses up its argument list, and the longer case needs a second pass, so it
        // works on a copy.
        va_copy(first, args);
        int n = vsnprintf(local, sizeof local, fmt, first);
        va_end(first);
        if (n > 0 && n < static_cast<int>(sizeof local)) {
            result.assignChars(local, n);
        } else if (n > 0) {
            result.resizeBlock(n);
            // The block has room for the NUL behind n characters, hence n + 1. An empty or failed
            // format leaves the result empty.
            vsnprintf(result.textPtr, static_cast<size_t>(n) + 1, fmt, args);
        }
    }
    return *this = std::move(result);
}

VrString VrStringFromFormat(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    VrString result;
    result.vformat(fmt, args);
    va_end(args);
    return result;
}

VrString VrStringFromVFormat(const char* fmt, va_list args)
{
    VrString result;
    result.vformat(fmt, args);
    return result;
}

VrString VrStringVal(int value, int base)
{
    if (base < 2 || base > 16)
        fatalError("VrStringVal: base out of range.\n");
    char buffer[40];
    char* end = buffer + sizeof buffer;
    // Negated as unsigned, because the magnitude of INT_MIN does not fit in an int. A negative
    // value keeps its sign in every base: -10 in base 16 gives "-A".
    unsigned magnitude = value < 0 ? 0U - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    int n = writeDigits(magnitude, base, end);
    if (value < 0)
        end[-++n] = '-';
    return VrString(end - n, n);
}

VrString VrStringVal(double value, int precision, int formatIndex)
{
    static const char* const formats[] = {"%.*f", "%.*E", "%.*G"};
    if (formatIndex < 0 || formatIndex > 2)
        fatalError("VrStringVal: format index out of range.\n");
    return VrStringFromFormat(formats[formatIndex], precision, value);
}

// ---- positional substitution ------------------------------------------------

VrString& VrString::arg(const VrString& s, int fieldWidth)
{
    return arg(s.textPtr, fieldWidth);
}

VrString& VrString::arg(const char* s, int fieldWidth)
{
    int n = checkedLength(s);
    // A width no larger than the text needs no fill, so the characters go in directly. Null counts
    // as empty and simply removes the marker.
    if (fieldWidth >= -n && fieldWidth <= n) {
        substituteMarker(s, n);
        return *this;
    }
    FieldText field;
    buildTextField(field, s, n, fieldWidth);
    substituteMarker(field.text(), field.length());
    return *this;
}

VrString& VrString::arg(char c, int fieldWidth)
{
    FieldText field;
    buildTextField(field, &c, 1, fieldWidth);
    substituteMarker(field.text(), field.length());
    return *this;
}

VrString& VrString::arg(unsigned long long value, int fieldWidth, int base)
{
    // After the warning the string is unchanged, so the marker is still there for the next arg().
    if (!validArgBase(base))
        return *this;
    FieldText field;
    buildIntegerField(field, value, fieldWidth, base, false);
    substituteMarker(field.text(), field.length());
    return *this;
}

VrString& VrString::arg(long long value, int fieldWidth, int base)
{
    // Only base 10 shows a minus sign. In other bases a negative value appears as its 64-bit two's
    // complement, so -1 in base 16 gives sixteen "F".
    if (value >= 0 || base != 10)
        return arg(static_cast<unsigned long long>(value), fieldWidth, base);
    FieldText field;
    buildIntegerField(field, 0ULL - static_cast<unsigned long long>(value), fieldWidth, base, true);
    substituteMarker(field.text(), field.length());
    return *this;
}

VrString& VrString::arg(double value, int fieldWidth, char formatChar, int precision)
{
    FieldText field;
    buildDoubleField(field, value, fieldWidth, formatChar, precision);
    substituteMarker(field.text(), field.length());
    return *this;
}

VrString VrString::fromNumber(unsigned long long value, int base)
{
    if (!validArgBase(base))
        return VrString("%1");
    FieldText field;
    buildIntegerField(field, value, 0, base, false);
    return VrString(field.text(), field.length());
}

VrString VrString::fromNumber(long long value, int base)
{
    if (value >= 0 || base != 10)
        return fromNumber(static_cast<unsigned long long>(value), base);
    FieldText field;
    buildIntegerField(field, 0ULL - static_cast<unsigned long long>(value), 0, base, true);
    return VrString(field.text(), field.length());
}

VrString VrString::fromNumber(double value, char formatChar, int precision)
{
    FieldText field;
    buildDoubleField(field, value, 0, formatChar, precision);
    return VrString(field.text(), field.length());
}

// ---- marker table -----------------------------------------------------------
// Element 0 is the lowest marker not yet substituted (-1 for none); entry k is
// elements 2k+1 (offset) and 2k+2 (length). Length 0 marks an absent entry and
// offset -1 the terminator after the highest number.

void VrString::discardMarkers()
{
    // Costs no information: the next arg() builds the table again from the text.
    free(argMarkers);
    argMarkers = nullptr;
}

// For "%1 of %2" element 0 is 1, entry 1 is offset 0 with length 2, entry 2 is offset 6 with
// length 2, and the terminator follows; entry 0 stays absent. If a number occurs twice, the entry
// holds its later place.
void VrString::buildMarkers()
{
    int room = InitialMarkerRoom;
    auto* table = static_cast<int32_t*>(VrAllocGuard::injectedFailure() ? nullptr : calloc(static_cast<size_t>(room), sizeof(int32_t)));
    if (!table)
        VrAllocGuard::raise(__FILE__, __LINE__);
    int current = -1;
    int highest = -1;
    int total = length();
    for (int i = 0; i < total;) {
        const void* percent = memchr(textPtr + i, '%', static_cast<size_t>(total - i));
        if (!percent)
            break;
        i = static_cast<int>(static_cast<const char*>(percent) - textPtr);
        // At the last character this reads the terminating NUL, which ends the scan below.
        char next = textPtr[i + 1];
        if (next == '%') {
            i += 2;
            continue;
        }
        if (next == 0)
            break;
        int end = i + 1;
        long long number = 0;
        while (end < total && end - (i + 1) < MaxMarkerDigits && isDigit(textPtr[end])) {
            // Stops adding once the number is above 99, so it can reach 999 at most and a long run
            // of digits cannot overflow.
            if (number <= MaxMarkerNumber)
                number = number * 10 + (textPtr[end] - '0');
            ++end;
        }
        if (end == i + 1 || number > MaxMarkerNumber) {
            // "%x" is skipped by one character so that what follows is still examined; "%100" is
            // passed over whole as literal text.
            i = end == i + 1 ? i + 1 : end;
            continue;
        }
        int k = static_cast<int>(number);
        int top = k > highest ? k : highest;
        // Element 0, the entries up to top and the terminator pair. %5 needs 2 * 6 + 3 = 15
        // elements, more than 13, so the table grows to 26.
        int needed = 2 * (top + 1) + 3;
        if (needed > room) {
            int grown = needed > 2 * room ? needed : 2 * room;
            int32_t* bigger = static_cast<int32_t*>(VrAllocGuard::injectedFailure() ? nullptr : realloc(table, static_cast<size_t>(grown) * sizeof(int32_t)));
            if (!bigger) {
                free(table);
                VrAllocGuard::raise(__FILE__, __LINE__);
            }
            // realloc leaves the new part undefined, while length 0 has to mark the numbers that
            // do not occur.
            memset(bigger + room, 0, static_cast<size_t>(grown - room) * sizeof(int32_t));
            table = bigger;
            room = grown;
        }
        table[2 * k + 1] = i;
        table[2 * k + 2] = end - i;
        if (current == -1 || k < current)
            current = k;
        highest = top;
        i = end;
    }
    table[2 * (highest + 1) + 1] = -1;
    table[2 * (highest + 1) + 2] = -1;
    table[0] = current;
    argMarkers = table;
}

// After an edit that put `inserted` characters in place of `removed` ones at pos.
// Markers behind the edit move with it; a marker the edit touched, or a "%" at or
// after the edit point that is no known marker, sends the table to be rebuilt.
void VrString::adjustMarkers(int pos, int removed, int inserted)
{
    if (!argMarkers)
        return;
    int total = length();
    const void* percent = pos < total ? memchr(textPtr + pos, '%', static_cast<size_t>(total - pos)) : nullptr;
    // Holds the first "%" from the edit on, until a moved marker claims it below. Putting "abc"
    // for %1 in "%1 of %2" moves %2 from 6 to 7, which is that "%", so the table survives. A "%"
    // among the new characters is claimed by none.
    int unknownPercent = percent ? static_cast<int>(static_cast<const char*>(percent) - textPtr) : -1;
    int delta = inserted - removed;
    // A "%" just before the edit may now start or escape a marker.
    bool damaged = pos > 0 && textPtr[pos - 1] == '%';
    for (int k = 0; argMarkers[2 * k + 1] != -1 && !damaged; ++k) {
        int32_t& offset = argMarkers[2 * k + 1];
        int32_t markerLength = argMarkers[2 * k + 2];
        if (markerLength == 0)
            continue;
        int end = offset + markerLength;
        // A marker that ends before the edit keeps its place and cannot have changed.
        if (end < pos)
            continue;
        if (end == pos) {
            // Digits that now follow a marker would change its number.
            damaged = pos < total && isDigit(textPtr[pos]);
            continue;
        }
        // An offset of pos + removed or more lies wholly behind the removed text, so a shift is
        // enough.
        if (offset >= pos + removed) {
            offset += delta;
            if (offset == unknownPercent)
                unknownPercent = -1;
            // A "%" now right before the marker would make it an escaped pair.
            damaged = offset == pos + inserted && offset > 0 && textPtr[offset - 1] == '%';
            continue;
        }
        // The marker starts before the end of the removed text and reaches past pos, so its
        // characters may have changed.
        damaged = true;
    }
    if (damaged || unknownPercent != -1)
        discardMarkers();
}

// After the text was cut to newLength characters.
void VrString::dropMarkersFrom(int newLength)
{
    if (!argMarkers)
        return;
    int current = -1;
    for (int k = 0; argMarkers[2 * k + 1] != -1; ++k) {
        int32_t& offset = argMarkers[2 * k + 1];
        int32_t& markerLength = argMarkers[2 * k + 2];
        if (markerLength == 0)
            continue;
        if (offset + markerLength > newLength) {
            // The cut goes through the marker. "%1 %12" cut to 5 ends in "%1", a different marker,
            // so the table must be built anew.
            if (offset < newLength) {
                discardMarkers();
                return;
            }
            // Wholly cut off, so the entry becomes absent; the terminator stays where it is.
            offset = 0;
            markerLength = 0;
        } else if (current == -1) {
            current = k;
        }
    }
    argMarkers[0] = current;
}

// Puts the text in place of the lowest marker left and moves element 0 to the next. Without any
// marker it warns and changes nothing.
void VrString::substituteMarker(const char* replacement, int replacementLength)
{
    if (!argMarkers)
        buildMarkers();
    int current = argMarkers[0];
    if (current < 0 || argMarkers[2 * current + 1] == -1) {
        printWarning("VrString::arg() called on string without %%n identifier");
        return;
    }
    int offset = argMarkers[2 * current + 1];
    int markerLength = argMarkers[2 * current + 2];
    // Used before the edit, so that a "%" the replacement brings along is seen as new.
    argMarkers[2 * current + 1] = 0;
    argMarkers[2 * current + 2] = 0;
    // If the edit cannot get memory the text is unchanged, and restoring the entry makes the table
    // fit it again, so the same arg() can be repeated.
    try {
        replaceChars(offset, markerLength, replacement, replacementLength);
    } catch (...) {
        argMarkers[2 * current + 1] = offset;
        argMarkers[2 * current + 2] = markerLength;
        throw;
    }
    // The edit dropped the table, and the next arg() reads the markers from the new text. Those
    // the replacement brought along then count too: "%1 %2" given "%1" offers %1 again.
    if (!argMarkers)
        return;
    // The current marker was the lowest, so looking upwards is enough. In "%1 %3" the absent entry
    // 2 is passed and 3 comes next.
    int next = current + 1;
    while (argMarkers[2 * next + 1] != -1 && argMarkers[2 * next + 2] == 0)
        ++next;
    argMarkers[0] = argMarkers[2 * next + 1] == -1 ? -1 : next;
}

// ---- scanning ---------------------------------------------------------------

namespace {

// The string's characters as the scanning engine's source.
class StringScanSource : public VrScanSource {
public:
    StringScanSource(const char* chars, int count) : chars(chars), count(count) {}
    // Bytes are returned as unsigned so that none looks like the -1 for the end. The position
    // advances at the end as well, so that putBack() undoes exactly one next() there too.
    int next() override { return pos < count ? static_cast<unsigned char>(chars[pos++]) : (++pos, -1); }
    void putBack() override { --pos; }
    // Reads beyond the end do not count as consumed characters.
    int consumed() const override { return pos < count ? pos : count; }

private:
    const char* chars;
    int count;
    int pos = 0;
};

} // namespace

int VrString::scan(const char* format, ...) const
{
    // A null format converts nothing and returns before the argument list is started.
    if (!format)
        return 0;
    va_list args;
    va_start(args, format);
    StringScanSource source(textPtr, length());
    int result = VrScanEngine(source, args).run(format);
    va_end(args);
    return result;
}
