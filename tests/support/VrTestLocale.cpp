// VrTestLocale: sets and restores the character locale around a test.
#include "VrTestLocale.h"

#include <clocale>

VrTestLocale::VrTestLocale(const char* name)
{
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    previous = current ? current : "C";
    set = std::setlocale(LC_CTYPE, name) != nullptr;
}

VrTestLocale::~VrTestLocale()
{
    std::setlocale(LC_CTYPE, previous.c_str());
}
