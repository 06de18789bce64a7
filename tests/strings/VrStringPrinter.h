// Lets GoogleTest show a VrString as its text in failure messages. Every test
// file that compares VrStrings includes it, so all of them print alike.
#pragma once

#include "VrString.h"

#include <ostream>

inline void PrintTo(const VrString& s, std::ostream* out)
{
    *out << '"' << s.text() << '"';
}
