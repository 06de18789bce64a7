// VrDirectory: the platform's listing in the library's strings, and paths taken apart by hand,
// so that names that do not exist yet can be made absolute too.
#include "VrDirectory.h"

#include "platform/VrOSDirectory.h"
#include "platform/VrOSFile.h"
#include "platform/VrOSHost.h"

#include <string>

namespace {

bool windowsPaths()
{
    return VrOSFile::isPathSeparator('\\');
}

char separator()
{
    return windowsPaths() ? '\\' : '/';
}

// The length of the root at the front of a path: "/" or, on Windows, "C:\"; 0 when relative.
int rootLength(const VrString& path)
{
    if (path.length() > 0 && VrOSFile::isPathSeparator(path[0]))
        return 1;
    if (windowsPaths() && path.length() >= 3 && path[1] == ':' && VrOSFile::isPathSeparator(path[2]))
        return 3;
    return 0;
}

VrString fromStd(const std::string& text)
{
    return VrString(text.data(), int(text.size()));
}

} // namespace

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
    return VrString(VrOSHost::errorText(error, buffer, sizeof buffer));
}

VrString VrDirectory::absolutePath(const VrString& path)
{
    VrString whole = path;
    int root = rootLength(whole);
    if (root == 0) {
        std::string current;
        if (VrOSDirectory::current(current) == 0)
            whole = join(fromStd(current), path);
        root = rootLength(whole);
        // Without a working directory the path stays relative; its parts are still tidied.
    }
    VrString result = whole.left(root);
    if (root > 0)
        result.setCharAt(root - 1, separator());
    std::vector<VrString> parts;
    int start = root;
    for (int i = root; i <= whole.length(); i++) {
        if (i < whole.length() && !VrOSFile::isPathSeparator(whole[i]))
            continue;
        VrString part = whole.mid(start, i - start);
        start = i + 1;
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..") {
            if (!parts.empty() && !(root == 0 && parts.back() == ".."))
                parts.pop_back();
            else if (root == 0)
                parts.push_back(part);
            continue;
        }
        parts.push_back(part);
    }
    for (size_t i = 0; i < parts.size(); i++) {
        if (i > 0)
            result.append(separator());
        result.append(parts[i]);
    }
    return result;
}

VrString VrDirectory::join(const VrString& directory, const VrString& name)
{
    if (directory.isEmpty())
        return name;
    VrString result = directory;
    if (!VrOSFile::isPathSeparator(directory[directory.length() - 1]))
        result.append(separator());
    result.append(name);
    return result;
}

VrString VrDirectory::directoryPart(const VrString& path)
{
    const int root = rootLength(path);
    int end = path.length();
    while (end > root && !VrOSFile::isPathSeparator(path[end - 1]))
        end--;
    while (end > root && VrOSFile::isPathSeparator(path[end - 1]))
        end--;
    return path.left(end);
}

VrString VrDirectory::namePart(const VrString& path)
{
    const int root = rootLength(path);
    int start = path.length();
    while (start > root && !VrOSFile::isPathSeparator(path[start - 1]))
        start--;
    return path.mid(start);
}

bool VrDirectory::isTopLevel(const VrString& path)
{
    const int root = rootLength(path);
    return root > 0 && root == path.length();
}

bool VrDirectory::namesIgnoreCase()
{
    return windowsPaths();
}
