// A second program for the drag-and-drop tests: one window at (600, 40) that drags, while the
// left button is held, the data its environment names (VR_DND_TYPE, VR_DND_DATA, VR_DND_ACTION),
// and says on standard output when it is shown, when it is asked to delete and what the drop did.
#include "VrApp.h"
#include "VrEventRecord.h"
#include "VrProcess.h"
#include "VrTopWindow.h"
#include "VrWindow.h"
#include "platform/VrPlatform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Runs one window as a drag source in a process of its own and reports to whoever reads its
// standard output. main turns the environment into a type, a payload and an action, stores them in
// the DragHandler before the window is shown, and enters the event loop. From there the handler
// carries a press through beginDrag, handleDrag and endDrag, and serves the payload when a request
// comes.
const char* environmentOr(const char* name, const char* otherwise)
{
    const char* value = std::getenv(name);
    return value ? value : otherwise;
}

// Colours come as "r,g,b" of 16-bit channels; other data as it is.
std::string dataFor(const std::string& type, const std::string& text)
{
    if (type != "application/x-color")
        return text;
    unsigned r = 0, g = 0, b = 0;
    // Channels missing from the text keep their 0: "65535,128" gives full red, a little green and
    // no blue.
    std::sscanf(text.c_str(), "%u,%u,%u", &r, &g, &b);
    uint16_t channels[4] = {uint16_t(r), uint16_t(g), uint16_t(b), 0xFFFF};
    return std::string(reinterpret_cast<const char*>(channels), sizeof channels);
}

class DragHandler : public VrObject {
    VR_DECLARE(DragHandler)

public:
    int32_t handleDefault(VrObject*, VrSelector selector, void* data) override
    {
        const auto* event = static_cast<const VrEventRecord*>(data);
        switch (vrSelectorType(selector)) {
        case MsgLeftButtonPress:
            // The grab keeps motions and the release coming to this window once the pointer has
            // left it.
            window->grab();
            window->beginDrag(&type, 1);
            return 1;
        case MsgMotion:
            window->handleDrag(event->rootX, event->rootY, action);
            return 1;
        case MsgLeftButtonRelease:
            window->ungrab();
            std::printf("performed %u\n", unsigned(window->endDrag(true)));
            // Output into a pipe is buffered in blocks, so without the flush the reader would not
            // see the line in time.
            std::fflush(stdout);
            return 1;
        case MsgDndRequest: {
            if (event->target == VrWindow::deleteType) {
                std::printf("delete\n");
                std::fflush(stdout);
                return 1;
            }
            // One byte more than the payload, so that an empty one still gets a real block.
            auto* bytes = static_cast<uint8_t*>(std::malloc(payload.size() + 1));
            std::memcpy(bytes, payload.data(), payload.size());
            window->setDNDData(VrWindow::DataDragDrop, event->target, bytes, uint32_t(payload.size()));
            return 1;
        }
        default:
            return 0;
        }
    }

    VrWindow* window = nullptr;
    uint16_t type = 0;
    uint32_t action = VrWindow::DragCopy;
    std::string payload;
};

VR_IMPLEMENT(DragHandler, VrObject)

} // namespace

int main(int argc, char** argv)
{
    VrProcess process(argc, argv);
    VrApp app("dndsource", "Corvane");
    app.init(argc, argv);
    app.create();
    auto* shell = new VrTopWindow(&app, "Drag Source", nullptr, nullptr, DecorAll, 600, 40, 100, 80);
    DragHandler handler;
    // Fills the whole shell, so a press anywhere inside it starts the drag.
    handler.window = new VrWindow(shell, 0, 0, 0, 100, 80);
    handler.window->setOptions(0x33C);
    handler.window->setTarget(&handler);
    std::string type = environmentOr("VR_DND_TYPE", "text/plain");
    handler.type = app.registerDragType(type.c_str());
    handler.payload = dataFor(type, environmentOr("VR_DND_DATA", ""));
    // The action travels as a plain number; text that is no number gives 0.
    handler.action = uint32_t(std::atoi(environmentOr("VR_DND_ACTION", "2")));
    shell->create();
    shell->show();
    // Events are handled and requests synced before "ready" goes out, so that a reader can press
    // in the window as soon as it sees the line.
    app.runPending();
    app.platform()->sync();
    std::printf("ready\n");
    std::fflush(stdout);
    return app.run();
}
