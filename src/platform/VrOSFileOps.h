// VrOSFileOps: the file operations a file dialog offers its user (copy, move, link, delete,
// new directory), the path questions it asks, environment references in typed names and
// the dialog's name patterns. Nothing here shows anything or runs a shell; failures come
// back as an Error with the system's error number and text.
#pragma once

#include "platform/VrOSFile.h"

#include <string>

class VrOSFileOps {
public:
    struct Error {
        // An errno value (Windows codes are translated), 0 for success.
        int code = 0;
        // The system's text for the code; empty on success.
        std::string text;
        explicit operator bool() const { return code != 0; }
    };

    // A new file with the source's bytes and permission bits. Never overwrites: the target
    // is created exclusively, so an existing file or a link planted there is refused. A
    // partial copy is removed when the copy fails. Only regular files are copied: a pipe
    // or a device has no end.
    static Error copy(const char* from, const char* to);
    // Never replaces an existing entry. Across file systems a file is copied and the source
    // then unlinked (a link is made again as a link); directories are not copied across.
    static Error move(const char* from, const char* to);
    // A symbolic link at linkPath pointing to target; an existing linkPath is never
    // replaced. On Windows this needs the privilege to make links and fails without it.
    static Error link(const char* target, const char* linkPath);
    // Removes only the entry named: a file or link (never the link's target), or an empty
    // directory. Nothing is removed recursively.
    static Error remove(const char* path);
    // Permissions 0777, less the process's umask.
    static Error makeDirectory(const char* path);

    // A new, empty file with a unique name "<directory>/<prefix>XXXXXX", created
    // exclusively, open for writing and readable by the owner alone.
    static Error createUnique(const std::string& directory, const std::string& prefix, VrOSFile::Handle& handle,
                              std::string& name);
    // Where a link leads, so that a replacement writes the file and keeps the link; any
    // other name as it is.
    static std::string resolvedPath(const std::string& path);
    // Moves from over to, replacing what is there in one step (readers see the old file or
    // the new one), and makes the move durable.
    static Error replace(const char* from, const char* to);

    // Whether the name leads to an entry at all (a dangling link counts).
    static bool exists(const char* path);
    // Follows links.
    static bool isDirectory(const char* path);
    // A directory in which this process may create entries.
    static bool isWritableDirectory(const char* path);

    static std::string homeDirectory();
    static std::string currentDirectory();
    // The path made absolute against the current directory, with "." and ".." and doubled
    // separators resolved by the text alone: the name need not exist.
    static std::string absolutePath(const std::string& path);
    // "/a/b" gives "/a" and "b"; "/a" gives "/" and "a"; a bare name has the parent ".".
    // Separators at the end are ignored.
    static std::string parentOf(const std::string& path);
    static std::string nameOf(const std::string& path);
    static bool isTopLevel(const std::string& path);
    // The name below the directory; a name that is absolute already stays as it is.
    static std::string join(const std::string& directory, const std::string& name);

    // The maximum length of an expanded text; a longer result gives the text back unchanged.
    static constexpr size_t MaximumExpansion = 2048;
    // References to environment variables replaced by their values: "$NAME" and "${NAME}"
    // on POSIX, "%NAME%" on Windows. A reference to an unset variable, or anything that is
    // not a reference, stays as written; nothing is ever run, so "$(cmd)" and backquotes are
    // plain text.
    static std::string expandEnvironment(const std::string& text);

    // Shell-style wildcards ("*", "?", "[a-z]", "[!x]" or "[^x]"); alternatives are separated
    // by "|" or "," and spaces around them are ignored. A backslash quotes the next character
    // on POSIX and is a plain character on Windows. The case of letters matters on POSIX
    // and is ignored on Windows, as each system's own file names have it. A leading dot
    // needs no explicit match.
    static bool matchPattern(const std::string& patterns, const std::string& name);
};
