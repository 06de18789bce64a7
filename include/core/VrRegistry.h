// VrRegistry: the application's settings, read at start-up from the machine-wide and the
// user's settings and written back to the user's at exit: in the system's settings store
// where it has one (the registry on Windows), else in settings directories (file mode).
#pragma once

#include "VrSettings.h"
#include "VrString.h"

#include <vector>

class VrRegistry : public VrSettings {
    VR_DECLARE(VrRegistry)

public:
    VrRegistry() = default;
    VrRegistry(const char* applicationName, const char* vendorName);
    // Does not write the settings.
    ~VrRegistry() override = default;

    // Machine-wide settings first (not persisted), then the user's own (persisted); true when
    // any file or group was read.
    bool readSettings();
    // Writes the user's settings when anything changed; true when nothing needed writing or
    // the write succeeded. A write that fails midway leaves the old settings in place: a file
    // is replaced whole (a failure throws); in the store each entry keeps its old or takes its
    // new text, and nothing old is removed unless every new entry went in. The changed flag
    // stays set after writing to the store.
    bool writeSettings();

    bool isFileMode() const { return fileMode; }

    const VrString& applicationName() const { return application; }
    const VrString& vendorName() const { return vendor; }

    // The machine-wide directories in their order of trial: "ZELTDIR", the first "zeltrc" in
    // XDG_CONFIG_DIRS (default /etc/xdg), the first "zeltrc" along PATH. Reading stops at the
    // first that holds anything.
    static std::vector<VrString> machineDirectories();
    // $XDG_CONFIG_HOME/zeltrc, by default ~/.config/zeltrc.
    static VrString userDirectory();

private:
    bool readDirectory(const VrString& directory, bool persist);
    bool readFiles();
    bool writeFile();
    bool readRoot(bool machine, bool persist);
    bool readGroup(bool machine, const VrString& path, bool persist);
    bool writeGroup();
    // Settings files where the system has no settings store of its own.
    static bool systemUsesFiles();

    VrString application;
    VrString vendor;
    bool fileMode = systemUsesFiles();
};
