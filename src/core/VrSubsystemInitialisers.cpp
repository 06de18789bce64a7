// The start-up of the access-control, SSL, randomness and socket layers,
// registered in this order so that start-up runs them in the reverse.
#include "VrACLInit.h"

#include "VrProcess.h"
#include "VrProcess_StaticInit.h"
#include "platform/VrOSHost.h"
#include "platform/VrOSSecurity.h"

#include <atomic>
#include <cstring>

namespace {

VrString aclUser;
VrString aclGroup;
bool aclAdministrator = false;

} // namespace

VrACLInit::VrACLInit()
{
    aclUser = VrOSHost::userName();
    aclGroup = VrOSHost::groupName();
    aclAdministrator = VrOSSecurity::isAdministrator();
}

VrACLInit::~VrACLInit()
{
    aclUser = VrString();
    aclGroup = VrString();
    aclAdministrator = false;
}

VrString VrACLInit::userName()
{
    return aclUser;
}

VrString VrACLInit::groupName()
{
    return aclGroup;
}

bool VrACLInit::isAdministrator()
{
    return aclAdministrator;
}

// No SSL library is part of this system, so the SSL device has nothing to set up.
class QSSLDevice_Init
{
};

// The secure randomness pool: seeded from the kernel's random source and
// wiped at teardown and again at exit, whichever comes first.
class RandomnessPrivate
{
public:
    static constexpr size_t PoolBytes = 64;

    RandomnessPrivate()
    {
        seeded = VrOSSecurity::fillRandom(pool, sizeof(pool));
        if (!exitWipeAdded.exchange(true))
            VrProcess::addExitCallback([](bool) { wipe(); });
    }
    ~RandomnessPrivate() { wipe(); }
    RandomnessPrivate(const RandomnessPrivate&) = delete;
    RandomnessPrivate& operator=(const RandomnessPrivate&) = delete;

private:
    static void wipe()
    {
        // volatile, so the compiler keeps the stores of a buffer nobody reads again.
        volatile unsigned char* bytes = pool;
        for (size_t i = 0; i < sizeof(pool); ++i)
            bytes[i] = 0;
        seeded = false;
    }

    static inline unsigned char pool[PoolBytes] = {};
    static inline bool seeded = false;
    static inline std::atomic<bool> exitWipeAdded{false};
};

// Sockets need no library start-up here; a peer that closed its end must give
// an error on the next write, not end the process through SIGPIPE.
class QBlkSocket_SocketInit
{
public:
    QBlkSocket_SocketInit() { VrOSSecurity::ignoreBrokenPipe(); }
    ~QBlkSocket_SocketInit() { VrOSSecurity::restoreBrokenPipe(); }
    QBlkSocket_SocketInit(const QBlkSocket_SocketInit&) = delete;
    QBlkSocket_SocketInit& operator=(const QBlkSocket_SocketInit&) = delete;
};

namespace {

VrProcess_StaticInit<VrACLInit> aclInitialiser("VrACLInit");
VrProcess_StaticInit<QSSLDevice_Init> sslInitialiser("QSSLDevice");
VrProcess_StaticInit<RandomnessPrivate> randomnessInitialiser("Randomness");
VrProcess_StaticInit<QBlkSocket_SocketInit> socketInitialiser("QBlkSocket");

} // namespace
