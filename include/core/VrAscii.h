// VrAscii: character classes and case of ASCII, whatever the locale. Names, keywords and
// case-insensitive comparisons go by these: under a Turkish locale the C library's tolower('I')
// is not 'i', and under a single-byte locale it changes bytes above 127.
#pragma once

namespace VrAscii {

constexpr bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool isLower(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool isAlpha(char c) { return isUpper(c) || isLower(c); }
constexpr bool isAlnum(char c) { return isAlpha(c) || isDigit(c); }
constexpr bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr char lower(char c) { return isUpper(c) ? char(c - 'A' + 'a') : c; }
constexpr char upper(char c) { return isLower(c) ? char(c - 'a' + 'A') : c; }

// Compares as strcasecmp does in the C locale: below, equal or above zero.
constexpr int compareCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        const int x = static_cast<unsigned char>(lower(*a));
        const int y = static_cast<unsigned char>(lower(*b));
        if (x != y || x == 0)
            return x - y;
    }
}

}
