// VrFileList's name patterns: shell wildcards over code points, so that '?' takes one
// character of a UTF-8 name and not one byte of it.
#include "VrFileList.h"

#include <string>

namespace {

// Code points of UTF-8 text; a byte that starts no valid sequence stands for itself.
std::u32string codePoints(const char* text)
{
    std::u32string points;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    while (*bytes) {
        const unsigned char lead = *bytes;
        int more = lead >= 0xF0 && lead < 0xF8 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        if (lead >= 0xF8 || (lead >= 0x80 && lead < 0xC0))
            more = 0;
        char32_t point = more == 0 ? lead : char32_t(lead & (0x3F >> more));
        int taken = 1;
        for (; taken <= more; taken++) {
            if ((bytes[taken] & 0xC0) != 0x80)
                break;
            point = point << 6 | (bytes[taken] & 0x3F);
        }
        if (taken <= more) {
            point = lead;
            taken = 1;
        }
        points.push_back(point);
        bytes += taken;
    }
    return points;
}

char32_t folded(char32_t c, bool foldCase)
{
    return foldCase && c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

// A bracket expression at p (just after '['): whether c is in it, and where it ends (npos when
// it does not close, so that the '[' is taken as itself).
bool inBracket(const std::u32string& pattern, size_t& p, char32_t c, bool foldCase)
{
    size_t i = p;
    bool negate = false;
    if (i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^')) {
        negate = true;
        i++;
    }
    bool matched = false;
    bool first = true;
    while (i < pattern.size() && (first || pattern[i] != ']')) {
        first = false;
        char32_t low = pattern[i];
        if (low == '\\' && i + 1 < pattern.size())
            low = pattern[++i];
        char32_t high = low;
        if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
            high = pattern[i + 2];
            if (high == '\\' && i + 3 < pattern.size()) {
                high = pattern[i + 3];
                i++;
            }
            i += 2;
        }
        const char32_t f = folded(c, foldCase);
        if ((c >= low && c <= high) || (f >= folded(low, foldCase) && f <= folded(high, foldCase)))
            matched = true;
        i++;
    }
    if (i >= pattern.size()) {
        p = std::u32string::npos;
        return false;
    }
    p = i + 1;
    return matched != negate;
}

bool matchPoints(const std::u32string& pattern, const std::u32string& name, bool foldCase)
{
    // Two fingers with one remembered star: linear in the usual cases, and never exponential.
    size_t p = 0, n = 0;
    size_t starP = std::u32string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size()) {
            const char32_t c = pattern[p];
            if (c == '*') {
                starP = ++p;
                starN = n;
                continue;
            }
            if (c == '?') {
                p++;
                n++;
                continue;
            }
            if (c == '[') {
                size_t end = p + 1;
                const bool in = inBracket(pattern, end, name[n], foldCase);
                if (end != std::u32string::npos) {
                    if (in) {
                        p = end;
                        n++;
                        continue;
                    }
                } else if (name[n] == '[') {
                    p++;
                    n++;
                    continue;
                }
            } else {
                char32_t literal = c;
                size_t next = p + 1;
                if (c == '\\' && p + 1 < pattern.size()) {
                    literal = pattern[p + 1];
                    next = p + 2;
                }
                if (folded(literal, foldCase) == folded(name[n], foldCase)) {
                    p = next;
                    n++;
                    continue;
                }
            }
        }
        if (starP == std::u32string::npos)
            return false;
        p = starP;
        n = ++starN;
    }
    while (p < pattern.size() && pattern[p] == '*')
        p++;
    return p == pattern.size();
}

} // namespace

bool VrFileList::matchPattern(const char* patternText, const char* name, bool foldCase)
{
    return matchPoints(codePoints(patternText), codePoints(name), foldCase);
}
