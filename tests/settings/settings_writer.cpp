// Writes the settings its arguments name through VrRegistry, as a program does at exit:
// settings_writer VENDOR APPLICATION SECTION KEY TEXT.
#include "VrException.h"
#include "VrRegistry.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: settings_writer VENDOR APPLICATION SECTION KEY TEXT\n");
        return 2;
    }
    enterTryLevel(__FILE__, __LINE__);
    VrRegistry registry(argv[2], argv[1]);
    registry.writeStringEntry(argv[3], argv[4], argv[5]);
    const bool written = registry.writeSettings();
    leaveTryLevel();
    return written ? 0 : 1;
}
