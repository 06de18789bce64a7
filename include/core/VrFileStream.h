// VrFileStream: a stream over a file it opens and owns.
#pragma once

#include "VrStream.h"

class VrFile;
class VrString;

class VrFileStream : public VrStream {
public:
    explicit VrFileStream(const VrObject* container = nullptr);
    // Closes and deletes the file.
    ~VrFileStream() noexcept(false) override;

    // Loading opens the file for reading; saving creates or empties it.
    // Opening a stream that is open already is a fatal error.
    bool open(const VrString& fileName, Direction direction);
    // Closes the file; a failure to close is thrown, never lost.
    bool close() override;

    VrFile* file() const { return ownFile; }

private:
    VrFile* ownFile = nullptr;
};
