// VrFile: files over the system's handles. Reads and writes loop over partial
// transfers, so a write either completes or throws.
#include "VrFile.h"

#include "QThread.h"
#include "QTrans.h"
#include "TransString.h"
#include "VrException.h"
#include "VrIOException.h"
#include "VrNotFoundException.h"
#include "platform/VrOSFile.h"
#include "platform/VrOSHost.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Used by text mode only; binary reads go straight into the caller's memory.
constexpr size_t ReadAheadSize = 65536;

bool isSeekable(intptr_t handle)
{
    VrOSFile::Info info;
    // A handle whose information cannot be read counts as not seekable, and the file is then
    // treated like a pipe.
    return VrOSFile::info(handle, info) == 0 && info.seekable;
}

const char* standardName(int descriptor)
{
    static const char* const names[] = {"stdin", "stdout", "stderr"};
    // The descriptor is used unchecked as an index, so it must be 0, 1 or 2.
    return names[descriptor];
}

// A thread is never ended in the middle of a call into the system.
class TerminationHold {
public:
    TerminationHold() { QThread::disableTermination(); }
    // Running in a destructor, this lifts the hold when a method throws as well as when it
    // returns.
    ~TerminationHold() { QThread::enableTermination(); }
    TerminationHold(const TerminationHold&) = delete;
    TerminationHold& operator=(const TerminationHold&) = delete;
};

} // namespace

VrFile::VrFile(const VrString& name) : QIODevice("VrFile"), fileName(name) {}

VrFile::VrFile(int standardDescriptor, uint32_t mode)
    : QIODevice("VrFile"), fileName(standardName(standardDescriptor)),
      descriptor(VrOSFile::standardHandle(standardDescriptor)), standard(true),
      sequential(!isSeekable(standardDescriptor))
{
    setFlags(mode | StateOpen);
    if (!sequential) {
        // A standard stream may be redirected to a file that is already partly read or written, so
        // the position starts at the handle's offset. A negative answer counts as 0.
        const int64_t offset = VrOSFile::offset(descriptor);
        setPosition(offset > 0 ? offset : 0);
    }
}

// Takes over a handle that is already open: close() and the destructor will close it.
VrFile::VrFile(const VrString& name, intptr_t openHandle, uint32_t mode)
    : QIODevice("VrFile"), fileName(name), descriptor(openHandle), sequential(!isSeekable(openHandle))
{
    setFlags(mode | StateOpen);
}

// close() throws when the system reports an error, so this destructor must be allowed to throw.
VrFile::~VrFile() noexcept(false)
{
    VRERRH_DESTRUCTOR_BEGIN
    close();
    VRERRH_DESTRUCTOR_END
}

VrFile& VrFile::standardHandle(int handle)
{
    // Made once and never destroyed, so they outlive every static destructor
    // that may still print.
    static VrFile* const input = new VrFile(0, ModeRead);
    static VrFile* const output = new VrFile(1, ModeWrite);
    static VrFile* const error = new VrFile(2, ModeWrite);
    switch (handle) {
    case 0:
        return *input;
    case 1:
        return *output;
    case 2:
        return *error;
    default:
        fatalError("VrFile::standardHandle: there is no standard handle %d.\n", handle);
    }
}

void VrFile::setCreatePermissions(uint32_t permissions)
{
    auto guard = hold();
    hasCreatePermissions = true;
    // Keeps the twelve permission bits. The value is used by a later open(), and only when that
    // makes the file.
    createPermissions = permissions & 07777;
}

bool VrFile::isSequential() const
{
    auto guard = hold();
    return sequential;
}

bool VrFile::open(uint32_t mode)
{
    auto guard = hold();
    TerminationHold noTermination;
    if (checkReopen(__FILE__, __LINE__, mode))
        return true;
    if ((mode & ModeReadWrite) == 0)
        throwIOException(
            __FILE__, __LINE__,
            QTrans::translatable("VrFile", "File '%1' cannot be opened without ModeRead or ModeWrite").arg(fileName));
    // close() leaves a standard handle open in the system, so opening it again only sets the
    // flags.
    if (standard) {
        setFlags(mode | StateOpen);
        return true;
    }

    // Reading and writing together keeps the existing contents. ModeWrite alone gives OpenWrite,
    // OpenCreate and OpenTruncate; adding ModeAppend replaces the truncation with OpenAppend.
    unsigned flags = 0;
    if ((mode & ModeReadWrite) == ModeReadWrite) {
        flags = VrOSFile::OpenRead | VrOSFile::OpenWrite | VrOSFile::OpenCreate;
    } else if (mode & ModeWrite) {
        // Writing alone starts a new file, unless the caller appends to it.
        flags = VrOSFile::OpenWrite | VrOSFile::OpenCreate;
        if (!(mode & ModeAppend))
            flags |= VrOSFile::OpenTruncate;
    } else {
        flags = VrOSFile::OpenRead;
    }
    // Append and truncate count only together with ModeWrite, so a file opened for reading alone
    // is not emptied. An explicit ModeTruncate empties the file even in append or read-write mode.
    if (mode & ModeWrite) {
        if (mode & ModeAppend)
            flags |= VrOSFile::OpenAppend;
        if (mode & ModeTruncate)
            flags |= VrOSFile::OpenTruncate;
    }

    // openHandle throws on failure, so the flags below are set only once there is a usable handle.
    // What an earlier opening left in the read-ahead and endSeen is cleared before the new one
    // counts as open.
    descriptor = openHandle(flags);
    sequential = !isSeekable(descriptor);
    endSeen = false;
    readAhead.clear();
    readAheadStart = 0;
    setFlags(mode | StateOpen);
    setPosition(0);
    // The flags are set by now, so size() asks the open handle and not the path.
    if ((mode & ModeAppend) && !sequential)
        setPosition(size());
    return true;
}

intptr_t VrFile::openHandle(unsigned flags)
{
    const char* path = fileName.text();
    // Goes round again only when the file existed at the exclusive open but was gone at the second
    // one; creating it is then tried afresh.
    for (;;) {
        bool created = false;
        VrOSFile::Handle fd = VrOSFile::NoHandle;
        int error = 0;
        if ((flags & VrOSFile::OpenCreate) && hasCreatePermissions) {
            // Only a file made here gets the permissions, so tell the two apart.
            error = VrOSFile::open(path, flags | VrOSFile::OpenExclusive, createPermissions, fd);
            if (error == 0) {
                created = true;
            } else if (error == EEXIST) {
                // The file was there already: it is opened without OpenCreate and keeps its own
                // permissions, while the other flags, truncation included, still apply.
                error = VrOSFile::open(path, flags & ~unsigned(VrOSFile::OpenCreate), 0, fd);
                if (error == ENOENT)
                    continue;
            }
        } else {
            error = VrOSFile::open(path, flags, 0666, fd);
        }
        if (error != 0) {
            // Only an open that could not create the file reports it as not found. With OpenCreate
            // the same code means that something else in the path is missing, and it goes out as a
            // system error.
            if (error == ENOENT && !(flags & VrOSFile::OpenCreate))
                VRERRH_THROW(VrNotFoundException, QTrans::translatable("VrFile", "File '%1' not found").arg(fileName));
            throwSystemError(__FILE__, __LINE__, error);
        }
        VrOSFile::Info info;
        error = VrOSFile::info(fd, info);
        // Some systems let a directory be opened for reading, so it is turned into an error here
        // and not at the first read.
        if (error == 0 && info.kind == VrOSFile::Kind::Directory)
            error = EISDIR;
        // Exact bits, whatever the umask took away.
        if (error == 0 && created)
            error = VrOSFile::setPermissions(fd, createPermissions);
        if (error != 0) {
            // Nothing owns the handle yet, so it must be closed before the throw or it would leak.
            VrOSFile::close(fd);
            throwSystemError(__FILE__, __LINE__, error);
        }
        return fd;
    }
}

void VrFile::close()
{
    auto guard = hold();
    TerminationHold noTermination;
    if (!isOpen())
        return;
    // The object counts as closed before the system call is made. If that call fails and throws, a
    // second close(), such as the destructor's, returns at once and does not close the same handle
    // twice.
    const intptr_t fd = descriptor;
    setFlags(0);
    setPosition(0);
    readAhead.clear();
    readAheadStart = 0;
    // A standard stream keeps its descriptor, so that open() can take it up again.
    if (standard)
        return;
    descriptor = -1;
    if (const int error = VrOSFile::close(fd))
        throwRunTimeError(__FILE__, __LINE__, error);
}

void VrFile::flush()
{
    // Nothing is held back in this process: every write has reached the
    // descriptor already, and its errors were thrown there.
}

void VrFile::sync()
{
    auto guard = hold();
    TerminationHold noTermination;
    if (!isOpen())
        return;
    if (const int error = VrOSFile::sync(descriptor))
        throwRunTimeError(__FILE__, __LINE__, error);
}

int64_t VrFile::size() const
{
    auto guard = hold();
    TerminationHold noTermination;
    VrOSFile::Info info;
    // An open file is asked through its handle, a closed one by name. Pipes and failed queries
    // answer 0, so 0 does not prove that a file is empty.
    if (isOpen()) {
        if (sequential || VrOSFile::info(descriptor, info) != 0)
            return 0;
    } else if (VrOSFile::pathInfo(fileName.text(), info) != 0) {
        return 0;
    }
    return info.size;
}

void VrFile::truncate(int64_t size)
{
    auto guard = hold();
    TerminationHold noTermination;
    requireWritable(__FILE__, __LINE__);
    checkPosition(__FILE__, __LINE__, size);
    if (const int error = VrOSFile::truncate(descriptor, size))
        throwRunTimeError(__FILE__, __LINE__, error);
}

void VrFile::at(int64_t position)
{
    checkPosition(__FILE__, __LINE__, position);
    auto guard = hold();
    TerminationHold noTermination;
    if (isOpen()) {
        // A pipe cannot move: asking for the position it already has is accepted, and any other
        // one fails with ESPIPE.
        if (sequential) {
            if (position != this->position())
                throwRunTimeError(__FILE__, __LINE__, ESPIPE);
            return;
        }
        const int64_t reached = VrOSFile::seek(descriptor, position);
        // The system layer returns an error as its negated number, which is turned back here.
        if (reached < 0)
            throwRunTimeError(__FILE__, __LINE__, int(-reached));
        // The read-ahead belongs to the old offset and would otherwise be delivered as data from
        // the new one.
        readAhead.clear();
        readAheadStart = 0;
        endSeen = false;
    }
    // On a closed file only the number is stored, and open() starts again from its own position.
    setPosition(position);
}

bool VrFile::atEnd() const
{
    auto guard = hold();
    TerminationHold noTermination;
    // A pipe has no size to compare with, so its end is known only after a read has brought
    // nothing. Bytes still in the read-ahead must be delivered first.
    if (isOpen() && sequential)
        return endSeen && readAheadStart >= readAhead.size();
    return QIODevice::atEnd();
}

uint32_t VrFile::permissions() const
{
    auto guard = hold();
    TerminationHold noTermination;
    VrOSFile::Info info;
    // An open file is asked through its handle, so renaming it meanwhile makes no difference; a
    // closed one is looked up by name.
    const int error = isOpen() ? VrOSFile::info(descriptor, info) : VrOSFile::pathInfo(fileName.text(), info);
    if (error != 0)
        throwRunTimeError(__FILE__, __LINE__, error);
    return info.permissions;
}

void VrFile::setPermissions(uint32_t permissions)
{
    auto guard = hold();
    TerminationHold noTermination;
    const int error = isOpen() ? VrOSFile::setPermissions(descriptor, permissions)
                               : VrOSFile::setPathPermissions(fileName.text(), permissions);
    if (error != 0)
        throwRunTimeError(__FILE__, __LINE__, error);
}

int64_t VrFile::readBlock(void* data, int64_t maximum)
{
    auto guard = hold();
    TerminationHold noTermination;
    requireReadable(__FILE__, __LINE__);
    if (maximum <= 0)
        return 0;
    // readTranslated moves the position itself, because the bytes taken from the file can
    // outnumber those delivered. In binary mode the two are equal and the position moves here.
    if (isTranslated())
        return readTranslated(static_cast<char*>(data), maximum);
    int64_t count = readRaw(data, maximum);
    setPosition(position() + count);
    return count;
}

// Fills the whole request from a file; from a pipe or terminal, answers what
// the first successful read brings.
int64_t VrFile::readRaw(void* data, int64_t maximum)
{
    char* target = static_cast<char*>(data);
    int64_t total = 0;
    // A file may deliver 100 bytes as 60 and then 40, and the loop joins them. A pipe returns
    // after its first piece instead of waiting for the rest. The position is left to the callers,
    // since read-ahead bytes have not been delivered yet.
    while (total < maximum) {
        const int64_t count = VrOSFile::read(descriptor, target + total, maximum - total);
        if (count < 0)
            throwRunTimeError(__FILE__, __LINE__, int(-count));
        if (count == 0) {
            endSeen = true;
            break;
        }
        total += count;
        if (sequential)
            break;
    }
    return total;
}

// Text mode: "\r\n" reads as "\n". The position counts the bytes of the file,
// so seeking back to a position read before works.
int64_t VrFile::readTranslated(char* data, int64_t maximum)
{
    int64_t stored = 0;
    while (stored < maximum) {
        if (readAheadStart >= readAhead.size()) {
            // Grown to full size to give the read its room, then cut to what arrived. An empty
            // result is the end of the input.
            readAhead.resize(ReadAheadSize);
            readAhead.resize(size_t(readRaw(readAhead.data(), int64_t(ReadAheadSize))));
            readAheadStart = 0;
            if (readAhead.empty())
                break;
        }
        const char* start = readAhead.data() + readAheadStart;
        size_t available = readAhead.size() - readAheadStart;
        // Plain bytes are copied in runs up to the next '\r'. With "ab\r\ncd" and room for 5, "ab"
        // is copied, the '\r' is skipped, and "\ncd" follows as the next run: 5 bytes stored,
        // while the position advances by 6.
        size_t run = std::min(available, size_t(maximum - stored));
        const void* carriageReturn = std::memchr(start, '\r', run);
        if (carriageReturn != nullptr)
            run = size_t(static_cast<const char*>(carriageReturn) - start);
        std::memcpy(data + stored, start, run);
        stored += int64_t(run);
        readAheadStart += run;
        setPosition(position() + int64_t(run));
        if (carriageReturn == nullptr)
            continue;

        // A "\r" last in the read-ahead needs the byte after it first.
        if (readAheadStart + 1 >= readAhead.size()) {
            // The '\r' moves to the front and new data is read in behind it, which on a pipe can
            // mean waiting. If nothing follows, the buffer holds just the '\r', and it is
            // delivered as it stands.
            readAhead.assign(1, '\r');
            readAhead.resize(ReadAheadSize);
            readAhead.resize(1 + size_t(readRaw(readAhead.data() + 1, int64_t(ReadAheadSize) - 1)));
            readAheadStart = 0;
        }
        if (readAheadStart + 1 < readAhead.size() && readAhead[readAheadStart + 1] == '\n') {
            // Only the '\r' is skipped; the '\n' stays in the read-ahead for the next run. The
            // skipped byte still counts in the position.
            readAheadStart++;
            setPosition(position() + 1);
            continue;
        }
        // A '\r' without '\n' is ordinary data. There is room for it, because it was found within
        // a run already limited to the space left.
        data[stored++] = '\r';
        readAheadStart++;
        setPosition(position() + 1);
    }
    return stored;
}

void VrFile::dropReadAhead()
{
    if (readAheadStart >= readAhead.size() || sequential)
        return;
    // The handle stands behind the last byte read ahead, not at the caller's position. If 65536
    // bytes were read and 100 delivered, a write would land at 65536 without this seek back to
    // 100. A pipe cannot go back, so its read-ahead is kept.
    const int64_t reached = VrOSFile::seek(descriptor, position());
    if (reached < 0)
        throwRunTimeError(__FILE__, __LINE__, int(-reached));
    readAhead.clear();
    readAheadStart = 0;
}

int64_t VrFile::writeBlock(const void* data, int64_t count)
{
    auto guard = hold();
    TerminationHold noTermination;
    requireWritable(__FILE__, __LINE__);
    if (count <= 0)
        return 0;
    // Must come before the first write, so that the handle stands at position().
    dropReadAhead();
    const char* source = static_cast<const char*>(data);
    int64_t total = 0;
    // The system may take less than it was offered, so the rest is offered again from where it
    // stopped. If a later piece fails, the call throws although earlier pieces are already
    // written.
    while (total < count) {
        const int64_t written = VrOSFile::write(descriptor, source + total, count - total);
        if (written < 0)
            throwRunTimeError(__FILE__, __LINE__, int(-written));
        // A regular file that takes nothing has no room left.
        if (written == 0)
            throwRunTimeError(__FILE__, __LINE__, ENOSPC);
        total += written;
    }
    // In append mode the system writes at the end of the file wherever the position was, so the
    // new position is asked for and not calculated.
    if ((mode() & ModeAppend) && !sequential)
        setPosition(VrOSFile::offset(descriptor));
    else
        setPosition(position() + total);
    return total;
}

// Reads at a given offset, leaving position() and the read-ahead as they are. The bytes come
// untranslated even in text mode, and a result shorter than maximum means that the file ended.
int64_t VrFile::readBlockAt(void* data, int64_t maximum, int64_t position)
{
    checkPosition(__FILE__, __LINE__, position);
    auto guard = hold();
    TerminationHold noTermination;
    requireReadable(__FILE__, __LINE__);
    char* target = static_cast<char*>(data);
    int64_t total = 0;
    while (total < maximum) {
        const int64_t count = VrOSFile::readAt(descriptor, target + total, maximum - total, position + total);
        if (count < 0)
            throwRunTimeError(__FILE__, __LINE__, int(-count));
        if (count == 0)
            break;
        total += count;
    }
    return total;
}

// The counterpart of readBlockAt: position() stays where it was, and the call returns only after
// the whole count is written.
int64_t VrFile::writeBlockAt(const void* data, int64_t count, int64_t position)
{
    checkPosition(__FILE__, __LINE__, position);
    auto guard = hold();
    TerminationHold noTermination;
    requireWritable(__FILE__, __LINE__);
    const char* source = static_cast<const char*>(data);
    int64_t total = 0;
    while (total < count) {
        const int64_t written = VrOSFile::writeAt(descriptor, source + total, count - total, position + total);
        if (written < 0)
            throwRunTimeError(__FILE__, __LINE__, int(-written));
        if (written == 0)
            throwRunTimeError(__FILE__, __LINE__, ENOSPC);
        total += written;
    }
    return total;
}

bool VrFile::exists(const VrString& name)
{
    return VrOSFile::exists(name.text());
}

void VrFile::throwSystemError(const char* file, int line, int error) const
{
    throwOSError(file, line, error, 0, fileName);
    // openHandle relies on this method not returning; it would otherwise go on with a handle that
    // was not opened or is already closed.
    fatalError("VrFile: error %d was not thrown.\n", error);
}

// For errors on calls after opening: each becomes a VrIOException carrying the system's text,
// whereas throwSystemError also passes the file name.
void VrFile::throwRunTimeError(const char* file, int line, int error) const
{
    char text[256];
    vrThrow(VrIOException(file, line, VrString(VrOSHost::errorText(error, text, sizeof text))));
}
