// VrApp's command-line options as the program's user meets them: their lines of "-help",
// written at start-up before any application object exists, and the report of option words
// that nobody knows.
#include "VrApp.h"

#include "VrOutput.h"
#include "VrProcess.h"
#include "VrRegistry.h"
#include "VrString.h"

#include <cstring>

namespace {

constexpr const char* ApplicationHelp = "Options of the application object:\n"
                                        "  -tracelevel <n>        : From level 1 on, writes every message\n"
                                        "                           the event loop hands to a window to\n"
                                        "                           stderr\n"
                                        "  -maxcolors <n>         : Limits the colours the visual takes\n"
                                        "                           to n (more than 2)\n";

// "-help" runs and ends the program inside the process object's start-up, before any
// application object exists, so the lines are handed to the process object beforehand.
const bool helpRegistered = (VrProcess::addHelpSection(ApplicationHelp), true);

} // namespace

bool VrApp::isApplicationOption(const char* word)
{
    return word && (std::strcmp(word, "-tracelevel") == 0 || std::strcmp(word, "-maxcolors") == 0);
}

int VrApp::reportUnknownOptions(int argc, char** argv, bool (*programOption)(const char*)) const
{
    int unknown = 0;
    for (int i = 1; i < argc && argv[i]; i++) {
        const char* word = argv[i];
        if (word[0] != '-' || word[1] == '\0' || VrProcess::isLibraryOption(word) || isApplicationOption(word) ||
            (programOption && programOption(word)))
            continue;
        VrString text("Unknown option '%1' passed to %2; -help lists the options\n");
        text.arg(word).arg(registry->applicationName());
        printWarning("%s", text.text());
        unknown++;
    }
    return unknown;
}
