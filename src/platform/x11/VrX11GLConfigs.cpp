// Listing GLX configurations: those with an X visual, window-capable and RGBA. "Generic"
// means the configuration's caveat is GLX_SLOW_CONFIG; "swap copy" means its swap method
// (GLX_OML_swap_method) is GLX_SWAP_COPY_OML.
#include "platform/x11/VrX11GLConfigs.h"

#include "platform/VrPlatformError.h"
#include "platform/x11/VrX11LostConnectionGuard.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>
#include <dlfcn.h>
#include <link.h>

#ifndef GLX_SWAP_METHOD_OML
#define GLX_SWAP_METHOD_OML 0x8060
#define GLX_SWAP_COPY_OML 0x8062
#endif

namespace {

// GL drivers keep allocations in their globals and are unloaded when the display closes,
// which orphans them (and makes every reconnect initialise them again). Keeping the GLX
// vendor library and the driver loaded for the life of the process avoids both.
int keepGLDriverLoaded(dl_phdr_info* info, size_t, void*)
{
    const char* name = info->dlpi_name;
    if (name && (std::strstr(name, "libGLX_") || std::strstr(name, "_dri.so")))
        dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

} // namespace

VrX11GLConfigs::VrX11GLConfigs(Display* display, int screen)
{
    // The first GLX call sets the display up for GL in many round trips.
    VrX11LostConnectionGuard guard(display);
    int errorBase = 0, eventBase = 0;
    if (!glXQueryExtension(display, &errorBase, &eventBase))
        return;
    const char* extensions = glXQueryExtensionsString(display, screen);
    bool swapMethodKnown = extensions && std::strstr(extensions, "GLX_OML_swap_method");
    all = glXGetFBConfigs(display, screen, &allCount);
    dl_iterate_phdr(keepGLDriverLoaded, nullptr);
    // Each attribute query checks its configuration against the whole list, so the driver's own
    // choice does the filtering in one pass and only the candidates are asked for more.
    const int wanted[] = {GLX_X_RENDERABLE, True, GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT,
                          GLX_CONFIG_CAVEAT, int(GLX_DONT_CARE), GLX_TRANSPARENT_TYPE, int(GLX_DONT_CARE),
                          GLX_DOUBLEBUFFER, int(GLX_DONT_CARE), GLX_STEREO, int(GLX_DONT_CARE), None};
    int candidateCount = 0;
    GLXFBConfig* candidates = glXChooseFBConfig(display, screen, wanted, &candidateCount);
    std::unordered_map<GLXFBConfig, int> numbers;
    for (int i = 0; i < allCount; ++i)
        numbers.emplace(all[i], i + 1);
    // Listed in the driver's numbering, which the choice has sorted otherwise.
    std::vector<std::pair<int, GLXFBConfig>> numbered;
    for (int i = 0; i < candidateCount; ++i)
        if (auto number = numbers.find(candidates[i]); number != numbers.end())
            numbered.emplace_back(number->second, candidates[i]);
    if (candidates)
        XFree(candidates);
    std::sort(numbered.begin(), numbered.end());
    for (const auto& [number, native] : numbered) {
        auto attribute = [&](int name) {
            int value = 0;
            glXGetFBConfigAttrib(display, native, name, &value);
            return value;
        };
        XVisualInfo* info = glXGetVisualFromFBConfig(display, native);
        if (!info)
            continue;
        VrGLConfig config;
        config.index = number;
        config.redBits = attribute(GLX_RED_SIZE);
        config.greenBits = attribute(GLX_GREEN_SIZE);
        config.blueBits = attribute(GLX_BLUE_SIZE);
        config.alphaBits = attribute(GLX_ALPHA_SIZE);
        config.depthBits = attribute(GLX_DEPTH_SIZE);
        config.stencilBits = attribute(GLX_STENCIL_SIZE);
        config.accumRedBits = attribute(GLX_ACCUM_RED_SIZE);
        config.accumGreenBits = attribute(GLX_ACCUM_GREEN_SIZE);
        config.accumBlueBits = attribute(GLX_ACCUM_BLUE_SIZE);
        config.accumAlphaBits = attribute(GLX_ACCUM_ALPHA_SIZE);
        config.sampleBuffers = attribute(GLX_SAMPLE_BUFFERS);
        config.doubleBuffer = attribute(GLX_DOUBLEBUFFER) != 0;
        config.stereo = attribute(GLX_STEREO) != 0;
        config.generic = attribute(GLX_CONFIG_CAVEAT) == GLX_SLOW_CONFIG;
        config.swapCopy = swapMethodKnown && attribute(GLX_SWAP_METHOD_OML) == GLX_SWAP_COPY_OML;
        config.pbufferCapable = (attribute(GLX_DRAWABLE_TYPE) & GLX_PBUFFER_BIT) != 0;
        config.visualDepth = info->depth;
        config.pseudoColor = info->c_class == PseudoColor;
        configs.push_back(config);
        visuals.push_back(*info);
        XFree(info);
    }
}

VrX11GLConfigs::~VrX11GLConfigs()
{
    if (all)
        XFree(all);
}

size_t VrX11GLConfigs::position(const VrGLConfig& config) const
{
    for (size_t i = 0; i < configs.size(); ++i)
        if (configs[i].index == config.index)
            return i;
    vrThrowPlatformError("GLX: framebuffer configuration " + std::to_string(config.index) + " is not offered");
}

GLXFBConfig VrX11GLConfigs::native(const VrGLConfig& config) const
{
    position(config);
    return all[config.index - 1];
}

const XVisualInfo& VrX11GLConfigs::visual(const VrGLConfig& config) const
{
    return visuals[position(config)];
}
