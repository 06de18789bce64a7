// VrOSSettingsStore: the system's own store of settings where it has one (the registry on
// Windows), as groups of sections of named texts. Elsewhere settings live in files.
#pragma once

#include "VrString.h"

#include <vector>

class VrOSSettingsStore
{
public:
    // False where the system has no store of its own and settings are kept in files.
    static bool available();

    // The machine-wide settings and the current user's.
    enum class Root { Machine, User };

    struct Entry
    {
        VrString key;
        VrString text;
    };
    struct Section
    {
        VrString name;
        std::vector<Entry> entries;
    };

    // Whether the key at path ("Software\Vendor") below root can be opened for reading.
    static bool exists(Root root, const char* path);
    // The sections of the group at path below root, each with its entries; false when the
    // group cannot be opened.
    static bool readGroup(Root root, const char* path, std::vector<Section>& sections);
    // Makes the user's group at path hold these sections and nothing else. Every entry is
    // stored before anything the group had is removed, and each entry replaces its old text
    // at once, so a write cut short leaves each entry with its old or its new text. False
    // when any of it could not be written, in which case nothing was removed.
    static bool writeGroup(const char* path, const std::vector<Section>& sections);
};
