// Listing GLX configurations: those with an X visual, window-capable, RGBA and single-sampled.
// "Generic" means the configuration's caveat is GLX_SLOW_CONFIG; "swap copy" means its swap method
// (GLX_OML_swap_method) is GLX_SWAP_COPY_OML.
#include "platform/x11/VrX11GLConfigs.h"

#include "platform/VrPlatformError.h"
#include "platform/x11/VrX11LostConnectionGuard.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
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

using Criteria = std::vector<std::pair<int, int>>;
using ConfigSet = std::unordered_set<GLXFBConfig>;

// The driver's choice under the base criteria with some of them replaced or added.
std::vector<GLXFBConfig> chosenConfigs(Display* display, int screen, const Criteria& base, const Criteria& extra)
{
    std::vector<int> list;
    auto add = [&](const std::pair<int, int>& criterion) {
        list.push_back(criterion.first);
        list.push_back(criterion.second);
    };
    for (const auto& criterion : base) {
        auto replaced =
            std::find_if(extra.begin(), extra.end(), [&](const auto& e) { return e.first == criterion.first; });
        add(replaced != extra.end() ? *replaced : criterion);
    }
    for (const auto& criterion : extra)
        if (std::none_of(base.begin(), base.end(), [&](const auto& b) { return b.first == criterion.first; }))
            add(criterion);
    list.push_back(None);
    int count = 0;
    GLXFBConfig* chosen = glXChooseFBConfig(display, screen, list.data(), &count);
    std::vector<GLXFBConfig> result(chosen, chosen + (chosen ? count : 0));
    if (chosen)
        XFree(chosen);
    return result;
}

// The directory of the GL drivers: the first of the loader's own list, else "dri" beside the
// GLX library.
std::string driverDirectory()
{
    if (const char* paths = std::getenv("LIBGL_DRIVERS_PATH"); paths && *paths)
        return std::string(paths, std::strcspn(paths, ":"));
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&glXQueryExtension), &info) || !info.dli_fname)
        return std::string();
    const std::string library = info.dli_fname;
    const size_t slash = library.rfind('/');
    return slash == std::string::npos ? std::string() : library.substr(0, slash) + "/dri";
}

ConfigSet asSet(const std::vector<GLXFBConfig>& configs)
{
    return ConfigSet(configs.begin(), configs.end());
}

} // namespace

void VrX11GLConfigs::loadDriver() noexcept
{
    // The software driver is loaded wherever the server offers no direct rendering, and the
    // hardware drivers are commonly the same file under other names, which the dynamic loader
    // recognises. The handle stays open: the driver is kept for the process's life anyway.
    // Indirect rendering, when asked for, loads no driver.
    if (const char* indirect = std::getenv("LIBGL_ALWAYS_INDIRECT"); indirect && *indirect && *indirect != '0')
        return;
    try {
        const std::string directory = driverDirectory();
        if (!directory.empty())
            dlopen((directory + "/swrast_dri.so").c_str(), RTLD_NOW | RTLD_GLOBAL);
    } catch (const std::bad_alloc&) {
    }
}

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
    // choice does the filtering: one choice finds the candidates, and one more per criterion
    // finds those among them that meet it. Yes-or-no attributes come from those choices alone,
    // and a size only from configurations that have some of it.
    const Criteria base = {{GLX_X_RENDERABLE, True},       {GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT},
                           {GLX_RENDER_TYPE, GLX_RGBA_BIT}, {GLX_CONFIG_CAVEAT, int(GLX_DONT_CARE)},
                           {GLX_TRANSPARENT_TYPE, int(GLX_DONT_CARE)}, {GLX_DOUBLEBUFFER, int(GLX_DONT_CARE)},
                           {GLX_STEREO, int(GLX_DONT_CARE)}};
    auto meeting = [&](const Criteria& extra) { return chosenConfigs(display, screen, base, extra); };
    const std::vector<GLXFBConfig> candidates = meeting({});
    // The scoring never picks a multisampled configuration: they are not listed.
    const ConfigSet multisampled = asSet(meeting({{GLX_SAMPLE_BUFFERS, 1}}));
    const ConfigSet doubleBuffered = asSet(meeting({{GLX_DOUBLEBUFFER, True}}));
    const ConfigSet stereo = asSet(meeting({{GLX_STEREO, True}}));
    const ConfigSet slow = asSet(meeting({{GLX_CONFIG_CAVEAT, GLX_SLOW_CONFIG}}));
    const ConfigSet pbuffer = asSet(meeting({{GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT | GLX_PBUFFER_BIT}}));
    const ConfigSet swapCopy =
        swapMethodKnown ? asSet(meeting({{GLX_SWAP_METHOD_OML, GLX_SWAP_COPY_OML}})) : ConfigSet();
    const int sizes[] = {GLX_ALPHA_SIZE, GLX_DEPTH_SIZE, GLX_STENCIL_SIZE, GLX_ACCUM_RED_SIZE, GLX_ACCUM_GREEN_SIZE,
                         GLX_ACCUM_BLUE_SIZE, GLX_ACCUM_ALPHA_SIZE};
    std::unordered_map<int, ConfigSet> someOf;
    for (int size : sizes)
        someOf[size] = asSet(meeting({{size, 1}}));
    std::unordered_map<GLXFBConfig, int> numbers;
    for (int i = 0; i < allCount; ++i)
        numbers.emplace(all[i], i + 1);
    // Listed in the driver's numbering, which the choice has sorted otherwise.
    std::vector<std::pair<int, GLXFBConfig>> numbered;
    for (GLXFBConfig candidate : candidates)
        if (auto number = numbers.find(candidate); number != numbers.end() && !multisampled.count(candidate))
            numbered.emplace_back(number->second, candidate);
    std::sort(numbered.begin(), numbered.end());
    for (const auto& [number, native] : numbered) {
        auto attribute = [&](int name) {
            int value = 0;
            glXGetFBConfigAttrib(display, native, name, &value);
            return value;
        };
        auto size = [&](int name) { return someOf[name].count(native) ? attribute(name) : 0; };
        XVisualInfo* info = glXGetVisualFromFBConfig(display, native);
        if (!info)
            continue;
        VrGLConfig config;
        config.index = number;
        config.redBits = attribute(GLX_RED_SIZE);
        config.greenBits = attribute(GLX_GREEN_SIZE);
        config.blueBits = attribute(GLX_BLUE_SIZE);
        config.alphaBits = size(GLX_ALPHA_SIZE);
        config.depthBits = size(GLX_DEPTH_SIZE);
        config.stencilBits = size(GLX_STENCIL_SIZE);
        config.accumRedBits = size(GLX_ACCUM_RED_SIZE);
        config.accumGreenBits = size(GLX_ACCUM_GREEN_SIZE);
        config.accumBlueBits = size(GLX_ACCUM_BLUE_SIZE);
        config.accumAlphaBits = size(GLX_ACCUM_ALPHA_SIZE);
        config.doubleBuffer = doubleBuffered.count(native) != 0;
        config.stereo = stereo.count(native) != 0;
        config.generic = slow.count(native) != 0;
        config.swapCopy = swapCopy.count(native) != 0;
        config.pbufferCapable = pbuffer.count(native) != 0;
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
