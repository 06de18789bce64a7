// VrFileSystem: the file operations and path questions of the file dialog for the modules
// above the operating-system layer. Nothing here throws, shows anything or runs a shell: an
// operation answers a Result with the system's error number and text, for the caller's
// message box.
#pragma once

#include "VrString.h"

class VrFileSystem {
public:
    struct Result {
        // An errno value (also on Windows), 0 for success.
        int code = 0;
        // The system's text for the code; empty on success.
        VrString text;
        bool ok() const { return code == 0; }
    };

    // A new file with the source's bytes and permission bits; an existing target, or a link
    // planted there, is never written through.
    static Result copy(const VrString& from, const VrString& to);
    // Never replaces an existing entry; across file systems a file is copied and unlinked.
    static Result move(const VrString& from, const VrString& to);
    // A symbolic link at linkPath to target, never replacing; on Windows it needs the
    // privilege to make links and fails without it.
    static Result link(const VrString& target, const VrString& linkPath);
    // Only the entry named: a file, a link (not its target) or an empty directory.
    static Result remove(const VrString& path);
    // Permissions 0777, less the umask.
    static Result makeDirectory(const VrString& path);

    // A dangling link exists.
    static bool exists(const VrString& path);
    static bool isDirectory(const VrString& path);
    static bool isWritableDirectory(const VrString& path);

    static VrString homeDirectory();
    static VrString currentDirectory();
    // Against the current directory, resolving "." and ".." by the text alone.
    static VrString absolutePath(const VrString& path);
    static VrString parentOf(const VrString& path);
    static VrString nameOf(const VrString& path);
    // "/" (on Windows a drive's root or a share), where climbing to parents ends.
    static bool isTopLevel(const VrString& path);
    // The name below the directory; an absolute name stays as it is.
    static VrString join(const VrString& directory, const VrString& name);

    // "$NAME" and "${NAME}" on POSIX, "%NAME%" on Windows; unset names and everything else
    // stay as written, and a result over 2048 characters gives the text back unchanged.
    static VrString expandEnvironment(const VrString& text);
    // Wildcards "*", "?" and "[...]", alternatives separated by "|" or ","; letter case
    // matters on POSIX and not on Windows.
    static bool matchPattern(const VrString& patterns, const VrString& name);
};
