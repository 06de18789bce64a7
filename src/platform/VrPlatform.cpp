// Picking the backend at start-up, and the pieces of the contract every backend shares.
#include "platform/VrPlatform.h"

#include "platform/x11/VrX11Backend.h"

#include <ctime>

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
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}
