// VrFileSystem: the library's strings on the operating system's file operations.
#include "VrFileSystem.h"

#include "platform/VrOSFileOps.h"

#include <string>

namespace {

VrFileSystem::Result resultOf(const VrOSFileOps::Error& error)
{
    VrFileSystem::Result result;
    result.code = error.code;
    result.text = VrString(error.text.c_str());
    return result;
}

std::string textOf(const VrString& text)
{
    return std::string(text.text(), size_t(text.length()));
}

VrString stringOf(const std::string& text)
{
    return VrString(text.c_str());
}

} // namespace

VrFileSystem::Result VrFileSystem::copy(const VrString& from, const VrString& to)
{
    return resultOf(VrOSFileOps::copy(from.text(), to.text()));
}

VrFileSystem::Result VrFileSystem::move(const VrString& from, const VrString& to)
{
    return resultOf(VrOSFileOps::move(from.text(), to.text()));
}

VrFileSystem::Result VrFileSystem::link(const VrString& target, const VrString& linkPath)
{
    return resultOf(VrOSFileOps::link(target.text(), linkPath.text()));
}

VrFileSystem::Result VrFileSystem::remove(const VrString& path)
{
    return resultOf(VrOSFileOps::remove(path.text()));
}

VrFileSystem::Result VrFileSystem::makeDirectory(const VrString& path)
{
    return resultOf(VrOSFileOps::makeDirectory(path.text()));
}

bool VrFileSystem::exists(const VrString& path)
{
    return VrOSFileOps::exists(path.text());
}

bool VrFileSystem::isDirectory(const VrString& path)
{
    return VrOSFileOps::isDirectory(path.text());
}

bool VrFileSystem::isWritableDirectory(const VrString& path)
{
    return VrOSFileOps::isWritableDirectory(path.text());
}

VrString VrFileSystem::homeDirectory()
{
    return stringOf(VrOSFileOps::homeDirectory());
}

VrString VrFileSystem::currentDirectory()
{
    return stringOf(VrOSFileOps::currentDirectory());
}

VrString VrFileSystem::absolutePath(const VrString& path)
{
    return stringOf(VrOSFileOps::absolutePath(textOf(path)));
}

VrString VrFileSystem::parentOf(const VrString& path)
{
    return stringOf(VrOSFileOps::parentOf(textOf(path)));
}

VrString VrFileSystem::nameOf(const VrString& path)
{
    return stringOf(VrOSFileOps::nameOf(textOf(path)));
}

bool VrFileSystem::isTopLevel(const VrString& path)
{
    return VrOSFileOps::isTopLevel(textOf(path));
}

VrString VrFileSystem::join(const VrString& directory, const VrString& name)
{
    return stringOf(VrOSFileOps::join(textOf(directory), textOf(name)));
}

VrString VrFileSystem::expandEnvironment(const VrString& text)
{
    return stringOf(VrOSFileOps::expandEnvironment(textOf(text)));
}

bool VrFileSystem::matchPattern(const VrString& patterns, const VrString& name)
{
    return VrOSFileOps::matchPattern(textOf(patterns), textOf(name));
}
