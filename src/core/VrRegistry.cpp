// VrRegistry: the system's settings store where it has one, else settings files in the
// desktop's configuration directories. Both hold settings shared by all programs ("Desktop"),
// by a vendor's programs ("Vendor/Vendor") and those of one program ("Vendor/Application").
#include "VrRegistry.h"

#include "VrOutput.h"
#include "platform/VrOSFile.h"
#include "platform/VrOSHost.h"
#include "platform/VrOSSettingsStore.h"

#include <cerrno>
#include <cstdlib>

VR_IMPLEMENT(VrRegistry, VrSettings)

namespace {

VrOSSettingsStore::Root rootOf(bool machine)
{
    return machine ? VrOSSettingsStore::Root::Machine : VrOSSettingsStore::Root::User;
}

VrString environment(const char* name)
{
    const char* value = std::getenv(name);
    return VrString(value ? value : "");
}

VrString joined(const VrString& directory, const VrString& name)
{
    VrString path(directory);
    if (!path.isEmpty() && path[path.length() - 1] != '/')
        path += '/';
    path += name;
    return path;
}

bool exists(const VrString& path)
{
    return VrOSFile::exists(path.text());
}

// The first element of a colon-separated list that holds name. Relative and empty elements
// are skipped: they would read shared settings from wherever the program was started.
VrString searchList(const VrString& list, const char* name)
{
    int start = 0;
    while (start <= list.length()) {
        int colon = list.find(':', start);
        int end = colon < 0 ? list.length() : colon;
        VrString element = list.mid(start, end - start);
        if (!element.isEmpty() && element[0] == '/') {
            VrString path = joined(element, name);
            if (exists(path))
                return path;
        }
        start = end + 1;
    }
    return VrString();
}

VrString homeDirectory()
{
    VrString home = environment("HOME");
    return home.isEmpty() ? VrOSHost::accountHome() : home;
}

// Creates a missing directory, and its missing parents when asked, private to the user.
bool ensureDirectory(const VrString& path, bool withParents)
{
    VrOSFile::Info info;
    if (VrOSFile::pathInfo(path.text(), info) == 0) {
        if (info.kind == VrOSFile::Kind::Directory)
            return true;
        printWarning("%s: is not a directory.\n", path.text());
        return false;
    }
    if (withParents) {
        int slash = path.rfind('/');
        if (slash > 0) {
            VrString parent = path.left(slash);
            if (!exists(parent) && !ensureDirectory(parent, true))
                return false;
        }
    }
    const int error = VrOSFile::makeDirectory(path.text(), 0700);
    if (error != 0 && !(error == EEXIST && exists(path))) {
        printWarning("%s: unable to create directory.\n", path.text());
        return false;
    }
    return true;
}

}

VrRegistry::VrRegistry(const char* applicationName, const char* vendorName)
    : application(applicationName ? applicationName : "")
    , vendor(vendorName ? vendorName : "")
{
}

std::vector<VrString> VrRegistry::machineDirectories()
{
    std::vector<VrString> candidates;
    VrString explicitDirectory = environment("ZELTDIR");
    if (!explicitDirectory.isEmpty())
        candidates.push_back(explicitDirectory);
    VrString configDirs = environment("XDG_CONFIG_DIRS");
    VrString found = searchList(configDirs.isEmpty() ? VrString("/etc/xdg") : configDirs, "zeltrc");
    if (!found.isEmpty())
        candidates.push_back(found);
    found = searchList(environment("PATH"), "zeltrc");
    if (!found.isEmpty())
        candidates.push_back(found);
    return candidates;
}

VrString VrRegistry::userDirectory()
{
    VrString config = environment("XDG_CONFIG_HOME");
    if (config.isEmpty() || config[0] != '/') {
        VrString home = homeDirectory();
        if (home.isEmpty())
            return VrString();
        config = joined(home, ".config");
    }
    return joined(config, "zeltrc");
}

bool VrRegistry::readDirectory(const VrString& directory, bool persist)
{
    if (directory.isEmpty())
        return false;
    bool gave = loadFile(joined(directory, "Desktop.ini").text(), false);
    if (!vendor.isEmpty()) {
        VrString vendorDirectory = joined(directory, vendor);
        gave = loadFile(joined(vendorDirectory, VrString(vendor.text(), ".ini")).text(), false) || gave;
        if (!application.isEmpty())
            gave = loadFile(joined(vendorDirectory, VrString(application.text(), ".ini")).text(), persist) || gave;
    } else if (!application.isEmpty()) {
        gave = loadFile(joined(directory, VrString(application.text(), ".ini")).text(), persist) || gave;
    }
    return gave;
}

bool VrRegistry::systemUsesFiles()
{
    return !VrOSSettingsStore::available();
}

bool VrRegistry::readSettings()
{
    if (fileMode)
        return readFiles();
    const bool machineGave = readRoot(true, false);
    return readRoot(false, true) || machineGave;
}

bool VrRegistry::writeSettings()
{
    if (!isChanged())
        return true;
    if (application.isEmpty())
        return false;
    return fileMode ? writeFile() : writeGroup();
}

// A root's groups below "Software": the desktop's, then the vendor's and the program's.
bool VrRegistry::readRoot(bool machine, bool persist)
{
    if (!VrOSSettingsStore::exists(rootOf(machine), "Software"))
        return false;
    bool gave = readGroup(machine, "Software\\Desktop", false);
    if (!vendor.isEmpty()) {
        const VrString vendorKey = "Software\\" + vendor;
        if (!VrOSSettingsStore::exists(rootOf(machine), vendorKey.text()))
            return gave;
        gave = readGroup(machine, vendorKey + "\\" + vendor, false) || gave;
        if (!application.isEmpty())
            gave = readGroup(machine, vendorKey + "\\" + application, persist) || gave;
    } else if (!application.isEmpty()) {
        gave = readGroup(machine, "Software\\" + application, persist) || gave;
    }
    return gave;
}

bool VrRegistry::readGroup(bool machine, const VrString& path, bool persist)
{
    std::vector<VrOSSettingsStore::Section> sections;
    if (!VrOSSettingsStore::readGroup(rootOf(machine), path.text(), sections))
        return false;
    for (const VrOSSettingsStore::Section& section : sections) {
        VrStringDict* entries = static_cast<VrStringDict*>(insert(section.name.text()));
        for (const VrOSSettingsStore::Entry& entry : section.entries)
            entries->replace(entry.key.text(), const_cast<char*>(entry.text.text()), persist);
    }
    return true;
}

// The persisted entries into the program's group of the user's root.
bool VrRegistry::writeGroup()
{
    std::vector<VrOSSettingsStore::Section> sections;
    for (int32_t s = firstSlot(); s < slotCount(); s = nextSlot(s)) {
        const VrStringDict* entries = slotValue(s);
        VrOSSettingsStore::Section section{slotKey(s), {}};
        for (int32_t e = entries->firstSlot(); e < entries->slotCount(); e = entries->nextSlot(e)) {
            if (entries->slotPersist(e))
                section.entries.push_back({entries->slotKey(e), static_cast<const char*>(entries->slotValue(e))});
        }
        if (!section.entries.empty())
            sections.push_back(std::move(section));
    }
    const VrString path = vendor.isEmpty() ? "Software\\" + application
                                           : "Software\\" + vendor + "\\" + application;
    return VrOSSettingsStore::writeGroup(path.text(), sections);
}

bool VrRegistry::readFiles()
{
    bool gave = false;
    for (const VrString& directory : machineDirectories()) {
        if (readDirectory(directory, false)) {
            gave = true;
            break;
        }
    }
    return readDirectory(userDirectory(), true) || gave;
}

bool VrRegistry::writeFile()
{
    VrString directory = userDirectory();
    if (directory.isEmpty() || !ensureDirectory(directory, true))
        return false;
    if (!vendor.isEmpty()) {
        directory = joined(directory, vendor);
        if (!ensureDirectory(directory, false))
            return false;
    }
    if (!storeFile(joined(directory, VrString(application.text(), ".ini")).text()))
        return false;
    setChanged(false);
    return true;
}
