// VrSmallFile: reads a small file whole, such as a settings or translation file, only when it is a
// regular file within a size limit: a FIFO would block start-up and a device may never end.
#pragma once

#include <cstdint>
#include <string>

namespace VrSmallFile {

enum class Result {
    Read,
    Missing,
    NotRegular,
    TooLarge,
    Failed,
};

// The file's bytes into content; anything but Read leaves content empty. The file is never opened
// in a way that blocks. error holds errno for Failed.
Result read(const char* path, int64_t maximumBytes, std::string& content, int& error);

// Prints the warning for a file that exists but was not read (NotRegular, TooLarge, Failed).
void warnNotRead(const char* path, Result result, int64_t maximumBytes, int error);

}
