// What tests ask of the operating system directly, the same on Linux and on Windows:
// the environment, the allocator's block sizes, scratch folders and the calling thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

void vrTestSetEnvironment(const char* name, const char* value);
void vrTestUnsetEnvironment(const char* name);
// What the C library's allocator really gave for a block it returned.
size_t vrTestUsableSize(void* block);
// A new, empty folder below the system's temporary folder; empty when none can be made.
std::string vrTestMakeTemporaryDirectory(const char* prefix);
// The running program's file, with links resolved.
std::filesystem::path vrTestExecutablePath();
// The system's id of the calling thread, as the library reports it.
uint64_t vrTestCallerThreadId();
// The name the system keeps for the calling thread.
std::string vrTestCallerThreadName();
// A thread's scheduling niceness (-20 favoured to 19 yielding) as the system keeps it; on
// Windows, the niceness the runtime gives for the thread's priority level.
int vrTestThreadNiceness(uint64_t threadId);
