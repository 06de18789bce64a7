// The application tests' recording target.
#include "AppFixture.h"

// The application's fonts load fontconfig's configuration, parts of which fontconfig itself
// never frees; those blocks are fontconfig's, not the application's.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

size_t Recorder::count(uint16_t type) const
{
    size_t n = 0;
    for (const Message& message : messages)
        if (vrSelectorType(message.selector) == type)
            n++;
    return n;
}
