// VrReplacementFile: the temporary file of a safe save, over the operating system's unique
// exclusive create and its one-step replacement.
#include "VrReplacementFile.h"

#include "QTrans.h"
#include "TransString.h"
#include "VrException.h"
#include "VrIOException.h"
#include "platform/VrOSFile.h"
#include "platform/VrOSFileOps.h"
#include "platform/VrOSHost.h"

#include <cerrno>
#include <string>

struct VrReplacementFile::Created {
    VrString name;
    intptr_t handle = -1;
    VrString destination;
};

VrReplacementFile::VrReplacementFile(const VrString& target) : VrReplacementFile(target, createBeside(target)) {}

VrReplacementFile::VrReplacementFile(const VrString& target, const Created& created)
    : VrFile(created.name, created.handle, ModeWrite), targetName(target), destination(created.destination)
{
}

VrReplacementFile::~VrReplacementFile() noexcept(false)
{
    VRERRH_DESTRUCTOR_BEGIN
    // The name goes before the handle: nothing that fails on closing can leave it behind.
    if (!committed)
        VrOSFileOps::remove(name().text());
    VRERRH_DESTRUCTOR_END
}

VrReplacementFile::Created VrReplacementFile::createBeside(const VrString& target)
{
    // A link stays a link: the file it leads to is the one replaced.
    const std::string path = VrOSFileOps::resolvedPath(target.text());
    VrOSFile::Info existing;
    if (VrOSFile::pathInfo(path.c_str(), existing) == 0) {
        if (existing.kind == VrOSFile::Kind::Directory)
            throwFailure(__FILE__, __LINE__, target, EISDIR);
        // A device or a pipe cannot be replaced by a file.
        if (existing.kind != VrOSFile::Kind::Regular)
            throwFailure(__FILE__, __LINE__, target, EOPNOTSUPP);
    }
    // A leading dot keeps the file out of listings of the directory while it is written.
    std::string prefix(".");
    prefix += VrOSFileOps::nameOf(path);
    prefix += ".tmp-";
    Created created;
    std::string name;
    VrOSFile::Handle handle = VrOSFile::NoHandle;
    if (const VrOSFileOps::Error error = VrOSFileOps::createUnique(VrOSFileOps::parentOf(path), prefix, handle, name))
        throwFailure(__FILE__, __LINE__, target, error.code);
    created.name = VrString(name.c_str());
    created.handle = handle;
    created.destination = VrString(path.c_str());
    return created;
}

void VrReplacementFile::commit()
{
    const std::string path(destination.text());
    VrOSFile::Info existing;
    const bool replacing = VrOSFile::pathInfo(path.c_str(), existing) == 0 && existing.kind == VrOSFile::Kind::Regular;
    setPermissions(replacing ? existing.permissions : VrOSFile::defaultPermissions());
    flush();
    sync();
    close();
    if (const VrOSFileOps::Error error = VrOSFileOps::replace(name().text(), path.c_str()))
        throwFailure(__FILE__, __LINE__, targetName, error.code);
    committed = true;
}

// A missing directory and a refused access are the conditions the library has classes for;
// every other reason is an I/O failure naming the target.
void VrReplacementFile::throwFailure(const char* file, int line, const VrString& target, int error)
{
    if (error == ENOENT || error == ENOTDIR || error == EACCES || error == EPERM)
        throwOSError(file, line, error, 0, target);
    char reason[256];
    vrThrow(VrIOException(file, line,
                          QTrans::translatable("VrReplacementFile", "Cannot save '%1': %2")
                              .arg(target)
                              .arg(VrString(VrOSHost::errorText(error, reason, sizeof reason)))));
}
