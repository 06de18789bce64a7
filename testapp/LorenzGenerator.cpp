// The Lorenz point source and the trim to the newest points.
#include "LorenzGenerator.h"

#include "VrMemoryException.h"

#include <algorithm>
#include <climits>
#include <cstring>

void LorenzGenerator::advance()
{
    const double newY = y + step * (x * (rhoValue - z) - y);
    const double newZ = z + step * (x * y - z * betaValue);
    const double newX = x + (y - x) * sigmaValue * step;
    x = newX;
    y = newY;
    z = newZ;
}

void LorenzGenerator::generate(QMemArray<VrVector3>& points, uint32_t n, uint32_t maxPoints)
{
    const uint64_t count = uint64_t(points.size());
    const uint64_t kept = std::min<uint64_t>(count + n, maxPoints);
    if (kept > uint64_t(INT_MAX))
        VRERRH_THROW_MEMORY();
    // The newest old points that survive, and the new points dropped as soon as they are made.
    const uint64_t keptOld = kept > n ? kept - n : 0;
    const uint64_t droppedNew = n > kept ? n - kept : 0;

    if (keptOld < count)
        std::memmove(points.data(), points.data() + (count - keptOld), size_t(keptOld) * sizeof(VrVector3));
    points.resize(int(kept));

    for (uint64_t i = 0; i < droppedNew; i++)
        advance();
    VrVector3* out = points.data() + keptOld;
    for (uint64_t i = droppedNew; i < n; i++) {
        advance();
        *out++ = VrVector3(float(x * 4), float(y * 4), float(z * 4));
    }
}
