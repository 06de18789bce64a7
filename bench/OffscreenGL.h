// Shared by the benchmarks that draw without a window: a GL context made current on an
// off-screen surface of the display, with a plain double-buffered 8-bit configuration.
#pragma once

#include "platform/VrGLContext.h"
#include "platform/VrPlatform.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

struct OffscreenGL {
    std::unique_ptr<VrPlatform> platform;
    std::unique_ptr<VrGLContext> context;
    std::unique_ptr<VrGLOffscreen> surface;

    // False, with the reason on standard error under the benchmark's name, when there is none.
    bool open(const char* bench, int width, int height)
    {
        std::string failure;
        platform = VrPlatform::connect(nullptr, failure);
        if (!platform) {
            std::fprintf(stderr, "%s: %s\n", bench, failure.c_str());
            return false;
        }
        const std::vector<VrGLConfig>& configs = platform->glConfigs();
        auto config = std::find_if(configs.begin(), configs.end(), [](const VrGLConfig& c) {
            return c.pbufferCapable && c.doubleBuffer && c.redBits == 8 && c.depthBits >= 16 && c.sampleBuffers == 0 &&
                   !c.pseudoColor;
        });
        if (config == configs.end()) {
            std::fprintf(stderr, "%s: no off-screen GL configuration\n", bench);
            return false;
        }
        context = platform->createGLContext(*config, nullptr);
        surface = platform->createGLOffscreen(*config, width, height);
        if (!context->makeCurrent(*surface)) {
            std::fprintf(stderr, "%s: cannot make the context current\n", bench);
            return false;
        }
        return true;
    }
};
