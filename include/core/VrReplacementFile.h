// VrReplacementFile: a new file beside a target that takes the target's place in one step
// when its writer commits it, and disappears otherwise, so that a failed save never harms
// the file that was there.
#pragma once

#include "VrFile.h"

class VrReplacementFile : public VrFile {
public:
    // Creates a file of a unique name in the target's directory, open for writing. A link
    // at the target is followed, and the file it leads to is the one replaced. A target that
    // is a directory, a device or a pipe, a missing directory or one that takes no new file
    // is thrown as the library's exception with the system's reason.
    explicit VrReplacementFile(const VrString& target);
    // Without a commit the file is removed.
    ~VrReplacementFile() noexcept(false) override;

    const VrString& target() const { return targetName; }
    // Puts the written bytes on the disk and moves the file over the target, which keeps
    // its permission bits (a new target gets the user's default ones). Every failure throws,
    // and the file is then removed by the destructor, the target untouched.
    void commit();

private:
    struct Created;
    VrReplacementFile(const VrString& target, const Created& created);
    static Created createBeside(const VrString& target);
    [[noreturn]] static void throwFailure(const char* file, int line, const VrString& target, int error);

    VrString targetName;
    // Where a link at the target leads, else the target.
    VrString destination;
    bool committed = false;
};
