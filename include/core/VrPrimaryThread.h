// VrPrimaryThread: the QThread object of the thread that runs the program
// entry. Its static initialiser creates it before any other, so that every
// thread of the process has an object, the first one included.
#pragma once

#include "QThread.h"

class VrPrimaryThread : public QThread {
public:
    VrPrimaryThread();
    ~VrPrimaryThread() override;

protected:
    // The primary thread was not started by the library: run is never called.
    void run() override;
    int32_t cleanup() override;
};
