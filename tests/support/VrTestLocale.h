// VrTestLocale: a test's character locale for its lifetime, the one before it restored after. The
// Turkish locales are the hard case for case-insensitive matching (its 'I' lowers to a dotless i).
#pragma once

#include <string>

class VrTestLocale {
public:
    // Sets LC_CTYPE to the locale; available() tells whether the system has it.
    explicit VrTestLocale(const char* name);
    ~VrTestLocale();
    VrTestLocale(const VrTestLocale&) = delete;
    VrTestLocale& operator=(const VrTestLocale&) = delete;

    bool available() const { return set; }

    static constexpr const char* TurkishUtf8 = "tr_TR.UTF-8";
    static constexpr const char* TurkishLatin5 = "tr_TR.ISO-8859-9";

private:
    std::string previous;
    bool set = false;
};

// In a test body: skips it with a message when the locale cannot be set.
#define VR_REQUIRE_LOCALE(locale)                                                                            \
    if (!(locale).available())                                                                               \
    GTEST_SKIP() << "locale not available (generate it with Debian's locales package: localedef -i tr_TR " \
                    "-f UTF-8 tr_TR.UTF-8)"
