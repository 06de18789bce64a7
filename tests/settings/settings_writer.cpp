// Writes settings through VrRegistry, as a program does at exit.
//   settings_writer VENDOR APPLICATION SECTION KEY TEXT   one entry, once
//   settings_writer --endless VENDOR APPLICATION COUNT    the section "Bulk" of COUNT entries,
//       all "b", then all "a", and so on until killed; each round also has a section named
//       after its text ("Gen b"), which the next round drops.
#include "VrException.h"
#include "VrRegistry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int writeForever(const char* vendor, const char* application, int count)
{
    for (const char* text = "b";; text = *text == 'a' ? "b" : "a") {
        VrRegistry registry(application, vendor);
        for (int i = 0; i < count; i++)
            registry.writeStringEntry("Bulk", ("key" + std::to_string(i)).c_str(), text);
        registry.writeStringEntry((std::string("Gen ") + text).c_str(), "marker", text);
        if (!registry.writeSettings())
            return 1;
    }
}

}

int main(int argc, char** argv)
{
    enterTryLevel(__FILE__, __LINE__);
    if (argc == 5 && std::strcmp(argv[1], "--endless") == 0)
        return writeForever(argv[2], argv[3], std::atoi(argv[4]));
    if (argc != 6) {
        std::fprintf(stderr, "usage: settings_writer VENDOR APPLICATION SECTION KEY TEXT\n"
                             "       settings_writer --endless VENDOR APPLICATION COUNT\n");
        return 2;
    }
    VrRegistry registry(argv[2], argv[1]);
    registry.writeStringEntry(argv[3], argv[4], argv[5]);
    const bool written = registry.writeSettings();
    leaveTryLevel();
    return written ? 0 : 1;
}
