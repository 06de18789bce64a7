// Reading a directory for the file lists: each entry's name and what the system says of it.
// Failures answer the system's error number (0 for success); nothing is shown or thrown here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class VrOSDirectory {
public:
    struct Entry {
        std::string name;         // UTF-8
        bool directory = false;   // a directory, or a link to one
        bool link = false;        // the entry itself is a symbolic link
        bool hidden = false;      // a dot file on POSIX, the hidden attribute on Windows
        int64_t size = 0;
        int64_t modified = 0;     // seconds since 1970
        uint32_t mode = 0;        // permission bits (07777)
        std::string owner;        // user and group names, or their numbers when they have none
        std::string group;
    };

    // The entries of the directory, "." and ".." included where the system lists them. A link is
    // looked at, and followed only to tell whether it leads to a directory. An entry that goes
    // away between the listing and its look is left out.
    static int list(const char* path, std::vector<Entry>& entries);
    // When the directory itself last changed, in nanoseconds, to notice that a listing is stale.
    static int changeStamp(const char* path, int64_t& stamp);
};
