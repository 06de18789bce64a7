// Modules by their handles: GetModuleHandleEx answers the module of an address.
#include "platform/VrOSSymbols.h"

#include "platform/win32/VrWin32Text.h"

#include <windows.h>

// A null name asks for the program's own module, even when this code runs from a DLL.
const void* VrOSSymbols::executableModule()
{
    return GetModuleHandleW(nullptr);
}

// Leaves the path alone when no module is found, and empties it for the executable. The reference
// count is unchanged, so the caller must not free the handle.
const void* VrOSSymbols::moduleOf(const void* address, VrString& path)
{
    HMODULE module = nullptr;
    if (!address
        || !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                               static_cast<LPCWSTR>(address), &module))
        return nullptr;
    path = VrString();
    if (module != GetModuleHandleW(nullptr)) {
        wchar_t name[MAX_PATH * 4];
        const DWORD length = GetModuleFileNameW(module, name, DWORD(sizeof name / sizeof name[0]));
        // A length equal to the buffer's 1040 characters means a truncated name, so the path stays
        // empty.
        if (length > 0 && length < sizeof name / sizeof name[0])
            path = VrString(vrUtf8FromWide(name, int(length)).c_str());
    }
    return module;
}
