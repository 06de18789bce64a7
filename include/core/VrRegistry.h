// VrRegistry: the application's settings, read at start-up from the machine-wide and the
// user's settings directories and written back to the user's at exit.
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
    // any file was read.
    bool readSettings();
    // Writes the user's file when anything changed; true when nothing needed writing or the
    // write succeeded. A write that fails midway throws and leaves the old file in place.
    bool writeSettings();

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

    VrString application;
    VrString vendor;
};
