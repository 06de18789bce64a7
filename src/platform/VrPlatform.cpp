// Picking the backend at start-up, and the pieces of the contract every backend shares.
#include "platform/VrPlatform.h"

#include "platform/VrOSClock.h"
#include "platform/x11/VrX11Backend.h"

namespace {

using Connect = std::unique_ptr<VrPlatform> (*)(const char* displayName, std::string& failure);

// The backends built in, tried in order; the first that connects is used.
constexpr Connect backends[] = {
    &vrConnectX11Platform,
};

} // namespace

std::unique_ptr<VrPlatform> VrPlatform::connect(const char* displayName, std::string& failure)
{
    std::string reasons;
    for (Connect backend : backends) {
        std::string reason;
        if (std::unique_ptr<VrPlatform> platform = backend(displayName, reason))
            return platform;
        reasons += reasons.empty() ? reason : "; " + reason;
    }
    failure = reasons;
    return nullptr;
}

std::unique_ptr<VrEventSource> VrPlatform::createHeadlessEventSource()
{
    return vrCreatePosixEventSource();
}

int64_t VrPlatform::monotonicMs()
{
    return VrOSClock::monotonicMilliseconds();
}
