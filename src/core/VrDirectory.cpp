// VrDirectory: the platform's listing in the library's strings.
#include "VrDirectory.h"

#include "platform/VrOSDirectory.h"
#include "platform/VrOSFile.h"
#include "platform/VrOSHost.h"

#include <string>

namespace {

// Answers by behaviour rather than by a compile-time platform test: where the system takes a
// backslash as a path separator, its paths count as Windows paths.
bool windowsPaths()
{
    return VrOSFile::isPathSeparator('\\');
}

VrString fromStd(const std::string& text)
{
    return VrString(text.data(), int(text.size()));
}

} // namespace

// Returns 0 or the system's error number, which errorText turns into words. The caller's old
// entries are dropped in either case, so a failed listing leaves the vector empty.
int VrDirectory::read(const VrString& path, std::vector<VrDirectoryEntry>& entries)
{
    entries.clear();
    std::vector<VrOSDirectory::Entry> listed;
    const int error = VrOSDirectory::list(path.text(), listed);
    if (error)
        return error;
    entries.reserve(listed.size());
    for (const VrOSDirectory::Entry& from : listed) {
        VrDirectoryEntry entry;
        entry.name = fromStd(from.name);
        entry.directory = from.directory;
        entry.link = from.link;
        entry.hidden = from.hidden;
        entry.size = from.size;
        entry.modified = from.modified;
        entry.mode = from.mode;
        entry.owner = fromStd(from.owner);
        entry.group = fromStd(from.group);
        entries.push_back(std::move(entry));
    }
    return 0;
}

int VrDirectory::changeStamp(const VrString& path, int64_t& stamp)
{
    return VrOSDirectory::changeStamp(path.text(), stamp);
}

VrString VrDirectory::errorText(int error)
{
    char buffer[256];
    // The VrString is built while the local buffer, in which the text may lie, still exists.
    return VrString(VrOSHost::errorText(error, buffer, sizeof buffer));
}

bool VrDirectory::namesIgnoreCase()
{
    // Goes by the platform's path style alone and does not ask the file system.
    return windowsPaths();
}
