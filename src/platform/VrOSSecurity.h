// What the security and networking set-up asks of the operating system: its
// random source, the broken-pipe signal, and the process's accounts.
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
// The names of the process's user and of its primary group, or their numbers
// when the system has no name for them.
std::string userName();
std::string groupName();
bool isAdministrator();

} // namespace VrOSSecurity
