// VrApp's command-line options as the program's user meets them: their lines of "-help",
// written at start-up before any application object exists, and the report of option words
// that nobody knows.
#include "VrApp.h"

#include "VrOutput.h"
#include "VrProcess.h"
#include "VrProcess_StaticDepend.h"
#include "VrProcess_StaticInitBase.h"
#include "VrRegistry.h"
#include "VrStream.h"
#include "VrString.h"

#include <cstring>

namespace {

constexpr const char* ApplicationHelp = "Options of the application object:\n"
                                        "  -tracelevel <n>        : From level 1 on, writes every message\n"
                                        "                           the event loop hands to a window to\n"
                                        "                           stderr\n"
                                        "  -maxcolors <n>         : Limits the colours the visual takes\n"
                                        "                           to n (more than 2)\n";

// "-help" runs and ends the program inside the process object's start-up, so the lines are
// written there, among the other initialisers' text.
class VrAppOptionsHelp : public VrProcess_StaticInitBase {
public:
    VrAppOptionsHelp() : VrProcess_StaticInitBase("VrAppOptions") {}

    bool init(int argc, char** argv, VrStream& out) override
    {
        for (int i = 0; i < argc; i++)
            if (argv[i] && std::strcmp(argv[i], "-help") == 0)
                out.save(reinterpret_cast<const uint8_t*>(ApplicationHelp), uint32_t(std::strlen(ApplicationHelp)));
        return false;
    }

    void deinit() override {}
};

VrAppOptionsHelp optionsHelp;
// After the translation service, so that its lines come first, as the library's do.
VrProcess_StaticDepend optionsHelpAfterTranslation(&optionsHelp, "QTrans", __FILE__, __LINE__);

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
