// The runtime speaks errno values: Windows error codes are translated where they leave
// the layer, so that the callers' tests (ENOENT, EEXIST, ...) hold on both systems.
#pragma once

#include <cstdint>

int vrErrnoFromWin32(uint32_t windowsError);
// The calling thread's last error, translated.
int vrLastErrno();
