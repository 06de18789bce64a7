// Shared set-up of the drag-and-drop tests: a source shell whose window drags what the test
// gives it while the left button is held (XTest moves the pointer), a drop zone that answers
// with a chosen action and records what it is sent, and a viewer in a shell of its own.
#pragma once

#include "VrGLViewer.h"
#include "VrGLVisual.h"
#include "VrGuiTest.h"
#include "VrTopWindow.h"
#include "VrWindow.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A program the test starts, with its standard output read line by line; it is ended with
// the object.
class PeerProgram {
public:
    PeerProgram(std::vector<std::string> arguments, const std::vector<std::string>& environment = {});
    ~PeerProgram();
    PeerProgram(const PeerProgram&) = delete;
    PeerProgram& operator=(const PeerProgram&) = delete;

    bool started() const { return pid > 0; }
    // Takes the complete lines that arrived.
    void poll();
    bool said(const std::string& line);

    std::vector<std::string> lines;

private:
    int pid = -1;
    int output = -1;
    std::string pending;
};

// A message target that hands every message to a function (answer 0 without one).
class Reactor : public VrObject {
    VR_DECLARE(Reactor)

public:
    int32_t handleDefault(VrObject* sender, VrSelector selector, void* data) override;
    std::function<int32_t(VrObject*, VrSelector, void*)> react;
};

// Drags its data from a left press to the release, proposing its action.
struct DragSource {
    VrWindow* window = nullptr;
    Reactor reactor;
    std::vector<uint16_t> types;
    std::string data;             // served for every type but "DELETE"
    uint32_t action = VrWindow::DragCopy;
    bool dragging = false;
    bool dropOnRelease = true;
    uint32_t performed = 99;      // what endDrag answered
    std::vector<uint16_t> requested;
    int deleteRequests = 0;

    void attach(VrWindow* source);
};

// Takes drops with the action set, recording the messages and the data of its type.
struct DropZone {
    VrWindow* window = nullptr;
    Reactor reactor;
    uint32_t answer = VrWindow::DragAccept;
    uint16_t wanted = 0;
    std::vector<uint16_t> got;    // message types in order
    std::string dropped;
    bool droppedAny = false;
    int32_t motionX = -1, motionY = -1;
    uint32_t proposed = 0;

    void attach(VrWindow* zone);
    int count(uint16_t type) const;
};

// What the pointer shows on the server, told by the colour of a drag's badge.
enum class PointerBadge { Plain, Refused, Copy, Move, Link };

class DragDropTest : public VrGuiTest {
protected:
    static constexpr int ViewerWidth = 160;
    static constexpr int ViewerHeight = 120;

    explicit DragDropTest(Start start = Start::InSetUp) : VrGuiTest("dndtest", start, 120) {}
    void SetUp() override;
    void TearDown() override;

    // The source shell at the left with its source window; the zone shell at the right.
    void makeSourceAndZone();
    void makeViewer();
    void realizeAll();

    // Presses in the source, moves the pointer in steps to the point of the window and
    // releases there; answers when the source's drag has ended.
    void dragTo(const VrWindow* window, int x, int y);
    void pressInSource();
    void moveIn(const VrWindow* window, int x, int y);
    void release();

    using Badge = PointerBadge;
    Badge pointerBadge();

    // The colour drag type's data: four 16-bit channels.
    static std::string colourData(uint16_t r, uint16_t g, uint16_t b, uint16_t a = 0xFFFF);

    VrTopWindow* sourceShell = nullptr;
    VrTopWindow* zoneShell = nullptr;
    VrTopWindow* viewerShell = nullptr;
    VrGLViewer* viewer = nullptr;
    std::unique_ptr<VrGLVisual> visual;
    DragSource source;
    DropZone zone;
};
