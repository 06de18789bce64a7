// The test program's attractor for the reference programs: 2,000 Lorenz points (sigma 28,
// rho 46.92, beta 4, Euler step 0.005, scaled by 4) with rainbow colours along the series.
#pragma once

#include <cmath>
#include <vector>

struct LorenzPoint {
    float x, y, z;
    float r, g, b;
};

inline std::vector<LorenzPoint> lorenzPoints(int count)
{
    std::vector<LorenzPoint> points;
    double x = 0.1, y = 0, z = 0;
    for (int i = 0; i < count; i++) {
        const double nx = x + (y - x) * 28.0 * 0.005;
        const double ny = y + 0.005 * (x * (46.92 - z) - y);
        const double nz = z + 0.005 * (x * y - z * 4.0);
        x = nx, y = ny, z = nz;
        // Hue from red through green to blue along the series.
        const double hue = 4.0 * i / count;
        const double f = hue - std::floor(hue);
        float r = 0, g = 0, b = 0;
        switch (int(hue)) {
        case 0: r = 1, g = float(f); break;
        case 1: r = float(1 - f), g = 1; break;
        case 2: g = 1, b = float(f); break;
        default: g = float(1 - f), b = 1; break;
        }
        points.push_back({float(x * 4), float(y * 4), float(z * 4), r, g, b});
    }
    return points;
}

// Centre and radius of the points' bounding box, to aim a camera at them.
inline void lorenzBounds(const std::vector<LorenzPoint>& points, float centre[3], float& radius)
{
    float low[3] = {1e30f, 1e30f, 1e30f}, high[3] = {-1e30f, -1e30f, -1e30f};
    for (const LorenzPoint& p : points) {
        const float v[3] = {p.x, p.y, p.z};
        for (int k = 0; k < 3; k++) {
            low[k] = std::fmin(low[k], v[k]);
            high[k] = std::fmax(high[k], v[k]);
        }
    }
    float squared = 0;
    for (int k = 0; k < 3; k++) {
        centre[k] = (low[k] + high[k]) / 2;
        squared += (high[k] - low[k]) * (high[k] - low[k]);
    }
    radius = std::sqrt(squared) / 2;
}
