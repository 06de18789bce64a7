// Fuzz target: translation files of arbitrary bytes, plain or gzip-compressed. Reading may
// refuse the file with a VrException, never fault; look-ups and the statistics of what was
// read must work whatever it held.
#include "QBuffer.h"
#include "QTrans.h"
#include "VrException.h"
#include "VrException_TIB.h"
#include "VrPrimaryThread.h"
#include "VrStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static VrPrimaryThread primaryThread;
    VrException_TIB::setFrameworkEnabled(true);
    enterTryLevel(__FILE__, __LINE__);
    ::setenv("LC_ALL", "C", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QTrans service;
    QBuffer file(data, int64_t(size));
    try {
        service.readTranslationFile(file);
    } catch (const VrException&) {
        return 0;
    }
    for (const char* literal : {"Cancel", "%1 files", "\""}) {
        for (const char* language : {static_cast<const char*>(nullptr), "DE", "de_at"}) {
            TransString text(literal[0] == '%' ? "Ctx" : "VrFileDialog", literal, "button");
            text.arg(1).arg("two");
            text.toString(language);
        }
    }
    QBuffer output;
    output.open(QIODevice::ModeWrite);
    VrStream out(&output);
    char program[] = "fuzz";
    char sysinfo[] = "-sysinfo";
    char* argv[] = {program, sysinfo};
    service.handleOptions(2, argv, out);
    return 0;
}
