// throwOSError: the one way a failed system call becomes an exception, with the
// system's error text.
#pragma once

#include <cstdint>

class VrString;

// Does nothing for osError 0. Otherwise throws, for the errno value:
// ENOENT, ENOTDIR: VrNotFoundException naming the file;
// EACCES, EPERM: VrNoPermissionException naming the file;
// EPIPE, ECONNRESET, ENOTCONN, ESHUTDOWN: VrConnectionLostException;
// anything else: VrException with code 0xFFDF.
void throwOSError(const char* file, int line, int osError, uint32_t flags, const VrString& fileName);

// throwOSError from this site, usually with errno.
#define VRERRH_THROW_OS(osError, flags, fileName) throwOSError(__FILE__, __LINE__, (osError), (flags), (fileName))
