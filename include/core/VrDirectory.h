// VrDirectory: what a directory holds, read in one go, and the lexical path helpers the file
// lists need. Failures come back as the system's error number, with its text on request.
#pragma once

#include "VrString.h"

#include <cstdint>
#include <vector>

struct VrDirectoryEntry {
    VrString name;
    bool directory = false;  // a directory, or a link to one
    bool link = false;
    bool hidden = false;
    int64_t size = 0;
    int64_t modified = 0;    // seconds since 1970
    uint32_t mode = 0;       // permission bits
    VrString owner;
    VrString group;
};

class VrDirectory {
public:
    // 0 and the entries ("." and ".." among them), or the error number and none.
    static int read(const VrString& path, std::vector<VrDirectoryEntry>& entries);
    // When the directory last changed (nanoseconds); differs after entries come or go.
    static int changeStamp(const VrString& path, int64_t& stamp);
    static VrString errorText(int error);

    // Whether the system takes "A.PNG" and "a.png" for the same name (Windows does).
    static bool namesIgnoreCase();
};
