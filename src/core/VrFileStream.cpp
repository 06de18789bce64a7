// VrFileStream: a stream that opens, owns and closes its file.
#include "VrFileStream.h"

#include "VrException.h"
#include "VrFile.h"
#include "VrMemoryException.h"

#include <new>

VrFileStream::VrFileStream(const VrObject* container) : VrStream(nullptr, container) {}

VrFileStream::~VrFileStream() noexcept(false)
{
    VRERRH_DESTRUCTOR_BEGIN
    close();
    VRERRH_DESTRUCTOR_END
}

bool VrFileStream::open(const VrString& fileName, Direction direction)
{
    if (isOpen() || ownFile != nullptr)
        fatalError("VrFileStream::open: stream is already open.\n");
    VrStream::open(direction);
    VrFile* made = new (std::nothrow) VrFile(fileName);
    if (made == nullptr) {
        VrStream::close();
        VRERRH_THROW_MEMORY();
    }
    try {
        made->open(direction == Loading ? QIODevice::ModeRead : QIODevice::ModeWrite);
    } catch (...) {
        delete made;
        VrStream::close();
        throw;
    }
    ownFile = made;
    setDevice(made);
    return true;
}

bool VrFileStream::close()
{
    bool succeeded = VrStream::close();
    if (ownFile != nullptr) {
        VrFile* made = ownFile;
        ownFile = nullptr;
        setDevice(nullptr);
        // Closing reports a failed last write; the file object goes either way.
        try {
            made->close();
        } catch (...) {
            delete made;
            throw;
        }
        delete made;
    }
    return succeeded;
}
