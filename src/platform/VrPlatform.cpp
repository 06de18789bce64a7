// Picking the backend at start-up, and the pieces of the contract every backend shares.
#include "platform/VrPlatform.h"

#include "platform/VrOSClock.h"
#include "platform/x11/VrX11Backend.h"

#include <cctype>
#include <cstdlib>

namespace {

bool sameName(const std::string& a, const char* b)
{
    std::string lower;
    for (char c : a)
        lower += char(std::tolower(static_cast<unsigned char>(c)));
    return lower == b;
}

std::string builtInNames()
{
    std::string names;
    for (const VrPlatformBackend& backend : VrPlatform::backends())
        names += (names.empty() ? "" : ", ") + std::string(backend.name);
    return names;
}

// The one backend the user asked for, without falling back to another: a forced choice that
// silently ran elsewhere would hide the mistake.
std::unique_ptr<VrPlatform> connectForced(const std::string& forced, const char* displayName, std::string& failure)
{
    for (const VrPlatformBackend& backend : VrPlatform::backends())
        if (sameName(forced, backend.name))
            return backend.connect(displayName, failure);
    failure = "VR_PLATFORM names the window-system backend \"" + forced +
              "\", which this build does not have (built in: " + builtInNames() + ")";
    return nullptr;
}

} // namespace

std::unique_ptr<VrPlatform> VrPlatform::connect(const char* displayName, std::string& failure)
{
    if (const char* forced = std::getenv("VR_PLATFORM"); forced && *forced)
        return connectForced(forced, displayName, failure);
    std::string reasons;
    for (const VrPlatformBackend& backend : backends()) {
        std::string reason;
        if (std::unique_ptr<VrPlatform> platform = backend.connect(displayName, reason))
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
