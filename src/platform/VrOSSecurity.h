// What the security and networking set-up asks of the operating system: its
// random source, the broken-pipe signal, and whether the process acts as the administrator
// (its account names come from VrOSHost).
#pragma once

#include <cstddef>
#include <string>

namespace VrOSSecurity {

// Fills bytes from the kernel's random source; false when it cannot.
bool fillRandom(void* bytes, size_t count);
// A write to a closed socket or pipe then fails with an error instead of
// ending the process; restore undoes it.
void ignoreBrokenPipe();
void restoreBrokenPipe();
bool isAdministrator();

} // namespace VrOSSecurity
