// What the viewer's files share: constants, the colour packing and how a view volume is loaded.
#pragma once

#include "VrApp.h"
#include "VrGL.h"
#include "VrGLViewer.h"

#include <algorithm>
#include <cmath>

namespace VrGLViewerSupport {

inline constexpr double Pi = 3.14159265358979323846;
inline constexpr int CursorViewer = VrApp::CursorCross;

// Red lands in the lowest byte, so opaque red is 0xFF0000FF. Channels are clamped, then truncated:
// 0.5 gives 127.
inline uint32_t packColour(const VrFloatColour& c)
{
    auto byte = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
    return byte(c.red) | (byte(c.green) << 8) | (byte(c.blue) << 16) | (byte(c.alpha) << 24);
}

// One NaN or infinite component is enough to fail.
inline bool finite(const VrRotation& q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Multiplies onto the current matrix without resetting it, so selectHits can put its narrowing in
// first.
inline void loadVolume(const VrGLViewport& v, uint32_t projection)
{
    if (projection == VrGLViewer::ProjectionParallel)
        glOrtho(v.left, v.right, v.bottom, v.top, v.hither, v.yon);
    else
        glFrustum(v.left, v.right, v.bottom, v.top, v.hither, v.yon);
}

} // namespace VrGLViewerSupport
