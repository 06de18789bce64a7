// VrSettings: sections of text entries with typed reads and writes, kept in plain-text
// settings files. Only persisted entries are written back.
#pragma once

#include "VrStringDict.h"

#include <cstdint>

class VrLockable;

class VrSettings : public VrDict {
    VR_DECLARE(VrSettings)

public:
    VrSettings() = default;
    ~VrSettings() override;

    // The section of that name, or null.
    VrStringDict* find(const char* section) const { return static_cast<VrStringDict*>(VrDict::find(section)); }
    VrStringDict* slotValue(int32_t position) const
    {
        return static_cast<VrStringDict*>(VrDict::slotValue(position));
    }

    const char* readStringEntry(const char* section, const char* key, const char* defaultText = nullptr) const;
    // "0x" or "0X" followed by hexadecimal digits, else a decimal number; the default when the
    // entry is absent, does not start with a number or does not fit in 32 bits.
    int32_t readIntEntry(const char* section, const char* key, int32_t defaultValue = 0) const;
    uint32_t readUnsignedEntry(const char* section, const char* key, uint32_t defaultValue = 0) const;
    // The colour the stored text names (0 for a text no colour has), or the default when the
    // entry is absent or no colour names are known yet.
    uint32_t readColorEntry(const char* section, const char* key, uint32_t defaultValue = 0) const;

    // Each stores a persisted entry, creating the section, and marks the settings changed.
    bool writeStringEntry(const char* section, const char* key, const char* text);
    bool writeIntEntry(const char* section, const char* key, int32_t value);
    bool writeUnsignedEntry(const char* section, const char* key, uint32_t value);

    bool deleteSection(const char* section);
    bool clear();

    // Reads a settings file; malformed lines are reported and skipped. False when the file
    // cannot be opened, and with a warning when it is not a regular file of at most 16 MB
    // (a FIFO would block, a device may never end). Leaves the changed flag alone.
    bool loadFile(const char* fileName, bool persist);
    // Writes the persisted entries. The file is replaced atomically: it holds either the old
    // or the new settings whatever happens meanwhile. False when the file cannot be created;
    // a failure while writing throws.
    bool storeFile(const char* fileName) const;

    bool isChanged() const { return changed; }
    void setChanged(bool value) { changed = value; }

    // Colours are named by the drawing layer, which installs its reader of colour names here;
    // null withdraws it.
    using ColourNameReader = uint32_t (*)(const char* name);
    static void setColourNameReader(ColourNameReader reader);
    static ColourNameReader installedColourNameReader();

    // The application object hands in its lock, which brackets every operation of every
    // settings object; null withdraws it.
    static void setApplicationLock(VrLockable* lockable);

protected:
    // A section: a new empty dictionary whatever the pointer given.
    void* makeValue(void* value) override;
    void dropValue(void* value) override;

private:
    static void checkArguments(const char* operation, const char* section, const char* key, bool takesKey);
    const char* entryText(const char* operation, const char* section, const char* key) const;
    bool writeEntry(const char* operation, const char* section, const char* key, const char* text);

    bool changed = false;
};
