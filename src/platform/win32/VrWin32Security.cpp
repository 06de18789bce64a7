// What the security and networking set-up asks of Win32: the system's random source, and whether
// the process's token is in the administrators group. A closed pipe or socket is an error there
// already, so there is no signal to ignore.
#include "platform/VrOSSecurity.h"

#include <windows.h>

#include <bcrypt.h>

namespace VrOSSecurity {

bool fillRandom(void* bytes, size_t count)
{
    auto* out = static_cast<unsigned char*>(bytes);
    while (count > 0) {
        const ULONG piece = count > 0x10000000 ? 0x10000000 : ULONG(count);
        if (BCryptGenRandom(nullptr, out, piece, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0)
            return false;
        out += piece;
        count -= piece;
    }
    return true;
}

void ignoreBrokenPipe() {}

void restoreBrokenPipe() {}

bool isAdministrator()
{
    SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    if (!AllocateAndInitializeSid(&authority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0,
                                  0, &administrators))
        return false;
    BOOL member = FALSE;
    if (!CheckTokenMembership(nullptr, administrators, &member))
        member = FALSE;
    FreeSid(administrators);
    return member != FALSE;
}

} // namespace VrOSSecurity
