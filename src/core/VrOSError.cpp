// throwOSError: errno values to the library's exceptions, with the system's text.
#include "VrOSError.h"

#include "VrConnectionLostException.h"
#include "VrNoPermissionException.h"
#include "VrNotFoundException.h"
#include "VrReportText.h"
#include "platform/VrOSHost.h"

#include <cerrno>
#include <cstring>

namespace {

// Strips line ends from the host's text and appends the number, so "No such file\r\n" for 2
// becomes "No such file (2)".
VrString systemText(int osError)
{
    char buffer[1024];
    VrString text(VrOSHost::errorText(osError, buffer, sizeof buffer));
    while (text.length() > 0 && text[text.length() - 1] == '\n') {
        text.truncate(text.length() - 1);
        // A carriage return goes only together with the newline that followed it.
        if (text.length() > 0 && text[text.length() - 1] == '\r')
            text.truncate(text.length() - 1);
    }
    text.append(" (");
    text.append(VrReportText::decimal(osError));
    text.append(")");
    return text;
}

} // namespace

void throwOSError(const char* file, int line, int osError, uint32_t flags, const VrString& fileName)
{
    // Zero means no error, and is the one value for which the function simply returns.
    if (osError == 0)
        return;
    const VrString text = systemText(osError);
    switch (osError) {
    case ENOENT:
    // ENOTDIR counts as not found too: a part of the path is no directory, so nothing can exist
    // below it.
    case ENOTDIR:
        vrThrow(VrNotFoundException(
            file, line,
            VrReportText::fill(VrException::translate("VrException", "File '%1' not found [Host OS Error: %2]"),
                               {fileName, text}),
            flags | ErrInformational));
    case EACCES:
    case EPERM:
        // This exception takes no file or line, and adds ErrInformational itself.
        vrThrow(VrNoPermissionException(
            VrReportText::fill(VrException::translate("VrException", "Access to '%1' denied [Host OS Error: %2]"),
                               {fileName, text}),
            flags));
    case EPIPE:
    case ECONNRESET:
    case ENOTCONN:
#ifdef ESHUTDOWN
    // Not every platform defines this value, hence the guard.
    case ESHUTDOWN:
#endif
        vrThrow(VrConnectionLostException(text, flags));
    default:
        vrThrow(VrException(file, line, text, VrException::OSErrorCode, flags));
    }
}
