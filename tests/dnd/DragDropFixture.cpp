// The drag-and-drop tests' source, drop zone and shells on the private X server.
#include "DragDropFixture.h"

#include "VrEventLoop.h"
#include "VrEventRecord.h"
#include "platform/VrPlatform.h"

#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Drives drags with synthetic pointer input and records what both ends saw. A source window's
// Reactor turns press, motion and release into beginDrag, handleDrag and endDrag and serves the
// data when asked, while the drop zone's Reactor answers each position and fetches the data on a
// drop. Tests make the shells first, then call realizeAll, because pointer moves need windows that
// exist on the server, and then press, move and release. PeerProgram stands apart from this: it
// runs a child process and collects its output lines by polling.
extern char** environ;

// fontconfig keeps part of its configuration for good, and Mesa's software driver keeps the
// selection state it allocates past the destruction of the context: their blocks, not ours.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer's runtime finds this hook by its unmangled name, hence the C linkage. Each
    // "leak:" line silences reports whose stack passes through a module matching the pattern.
    return "leak:libfontconfig.so\nleak:swrast_dri.so\n";
}

PeerProgram::PeerProgram(std::vector<std::string> arguments, const std::vector<std::string>& environment)
{
    int out[2];
    // Returning here leaves pid and output at -1, so started() answers false and the destructor
    // neither closes nor waits.
    if (pipe(out) != 0)
        return;
    // These pointers lead into the strings of arguments, taken by value so that their storage is
    // writable and outlives the spawn.
    std::vector<char*> argv;
    for (std::string& word : arguments)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // The given variables stand before the inherited ones, so a lookup that stops at the first
    // match finds the test's value when a name occurs twice.
    std::vector<std::string> variables(environment);
    for (char** variable = environ; *variable; ++variable)
        variables.emplace_back(*variable);
    // Pointers are taken only once variables is complete: growing the vector moves its strings and
    // would leave earlier pointers dangling.
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t child = -1;
    // posix_spawn does not search PATH, so the first argument has to be a path to the program.
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0)
        pid = child;
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up its write end, otherwise the pipe would not reach end of file after the
    // child is gone.
    close(out[1]);
    output = out[0];
    // poll reads until nothing is left; on a blocking pipe that would stall the test whenever the
    // child is silent.
    fcntl(output, F_SETFL, O_NONBLOCK);
}

PeerProgram::~PeerProgram()
{
    if (output >= 0)
        close(output);
    if (pid > 0) {
        // Waiting after the signal reaps the child, so it leaves no zombie; the destructor returns
        // once the child has ended.
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

// Empties the pipe into pending, then cuts off the complete lines. A tail without its newline
// stays for the next call: after "ready\nat co", lines gains "ready" and "at co" waits for the
// rest.
void PeerProgram::poll()
{
    char buffer[1024];
    ssize_t n;
    while ((n = read(output, buffer, sizeof buffer)) > 0)
        pending.append(buffer, size_t(n));
    size_t end;
    while ((end = pending.find('\n')) != std::string::npos) {
        lines.push_back(pending.substr(0, end));
        pending.erase(0, end + 1);
    }
}

bool PeerProgram::said(const std::string& line)
{
    // Lines are kept after being read, so one that arrived long before this call counts too.
    poll();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

VR_IMPLEMENT(Reactor, VrObject)

int32_t Reactor::handleDefault(VrObject* sender, VrSelector selector, void* data)
{
    return react ? react(sender, selector, data) : 0;
}

namespace {

const VrEventRecord* recordOf(void* data)
{
    return static_cast<const VrEventRecord*>(data);
}

uint8_t* copyOut(const std::string& bytes)
{
    // The extra byte keeps the request above zero for empty data, where malloc may answer null.
    auto* block = static_cast<uint8_t*>(std::malloc(bytes.size() + 1));
    std::memcpy(block, bytes.data(), bytes.size());
    return block;
}

} // namespace

void DragSource::attach(VrWindow* source)
{
    window = source;
    window->setTarget(&reactor);
    // The handler captures this, so the DragSource must stay at its address while the window can
    // still send to it.
    reactor.react = [this](VrObject*, VrSelector selector, void* data) -> int32_t {
        const VrEventRecord* event = recordOf(data);
        switch (vrSelectorType(selector)) {
        case MsgLeftButtonPress:
            // A start that beginDrag turns down leaves dragging false, and the motions and release
            // that follow then do nothing.
            dragging = window->beginDrag(types.data(), uint32_t(types.size()));
            return 1;
        case MsgMotion:
            // The window is asked as well, because its drag can end without a release here, for
            // instance when another window begins one.
            if (dragging && window->isDragging())
                window->handleDrag(event->rootX, event->rootY, action);
            return 1;
        case MsgLeftButtonRelease:
            if (dragging) {
                // release() waits for this flag to fall; performed is filled in before the handler
                // returns.
                dragging = false;
                performed = window->endDrag(dropOnRelease);
            }
            return 1;
        case MsgDndRequest:
            // Recorded before the branch, so requests to delete appear in the list too.
            requested.push_back(event->target);
            if (event->target == VrWindow::deleteType) {
                deleteRequests++;
                return 1;
            }
            // The member needs this-> because the handler's own data parameter hides it.
            window->setDNDData(VrWindow::DataDragDrop, event->target, copyOut(this->data), uint32_t(this->data.size()));
            return 1;
        default:
            return 0;
        }
    };
}

void DropZone::attach(VrWindow* target)
{
    window = target;
    window->dropEnable();
    window->setTarget(&reactor);
    reactor.react = [this](VrObject*, VrSelector selector, void* data) -> int32_t {
        uint16_t type = vrSelectorType(selector);
        const VrEventRecord* event = recordOf(data);
        switch (type) {
        case MsgDndEnter:
        case MsgDndLeave:
            got.push_back(type);
            return 1;
        case MsgDndMotion:
            got.push_back(type);
            // Each motion overwrites the point and the proposed action, so after a drag they hold
            // the last position's values, while got grows by one entry per motion.
            motionX = event->winX;
            motionY = event->winY;
            proposed = window->inquireDragAction();
            window->acceptDrop(answer);
            return 1;
        case MsgDndDrop: {
            got.push_back(type);
            // Starting from null makes the free below harmless when no data comes.
            uint8_t* bytes = nullptr;
            uint32_t size = 0;
            droppedAny = window->getDNDData(VrWindow::DataDragDrop, wanted, bytes, size);
            // Without data, dropped keeps its former contents; a test that drags repeatedly has to
            // clear it.
            if (droppedAny)
                dropped.assign(reinterpret_cast<const char*>(bytes), size);
            std::free(bytes);
            return droppedAny ? 1 : 0;
        }
        default:
            return 0;
        }
    };
}

// Adds one for each equal entry: with enter, motion, motion, drop in got, asking for motion
// answers 2.
int DropZone::count(uint16_t type) const
{
    int n = 0;
    for (uint16_t seen : got)
        n += seen == type;
    return n;
}

void DragDropTest::SetUp()
{
    VrGuiTest::SetUp();
}

void DragDropTest::TearDown()
{
    // The two checks cover a set-up that stopped before the peer's display or the application
    // existed.
    if (peer.display())
        peer.releaseAll();
    if (app)
        pump(10);
    // The windows go with the application, the visual after them.
    app.reset();
    visual.reset();
    VrGuiTest::TearDown();
}

void DragDropTest::makeSourceAndZone()
{
    sourceShell = new VrTopWindow(app.get(), "Source", nullptr, nullptr, DecorAll, 20, 20, 120, 100);
    source.attach(new VrWindow(sourceShell, 0, 10, 10, 80, 60));
    source.window->setOptions(0x33C);
    // The source shell spans x 20 to 140 and this one begins at 260, so neither covers the other.
    zoneShell = new VrTopWindow(app.get(), "Zone", nullptr, nullptr, DecorAll, 260, 20, 160, 120);
    zone.attach(new VrWindow(zoneShell, 0, 20, 20, 100, 70));
    zone.window->setOptions(0x33C);
}

void DragDropTest::makeViewer()
{
    // The visual has to exist before the viewer, which is constructed with it.
    visual = std::make_unique<VrGLVisual>(app.get(), VisualDoubleBuffer);
    viewerShell = new VrTopWindow(app.get(), "Viewer", nullptr, nullptr, DecorAll, 260, 200, ViewerWidth, ViewerHeight);
    viewer = new VrGLViewer(viewerShell, visual.get(), nullptr, 0, 0x33C, 0, 0, ViewerWidth, ViewerHeight);
}

void DragDropTest::realizeAll()
{
    for (VrTopWindow* shell : {sourceShell, zoneShell, viewerShell}) {
        if (!shell)
            continue;
        shell->create();
        shell->show();
    }
    // Mapping is asynchronous in X, so the server's own view decides. The id is tested first,
    // since a window without one cannot be looked up.
    ASSERT_TRUE(pumpUntil([&] {
        for (VrTopWindow* shell : {sourceShell, zoneShell, viewerShell})
            if (shell && !(shell->id() && serverView(shell).viewable))
                return false;
        return !viewer || (viewer->id() && serverView(viewer).viewable);
    })) << "the shells never became viewable";
    settle();
}

void DragDropTest::pressInSource()
{
    // The middle of the 80 by 60 source window.
    moveTo(source.window, 40, 30);
    button(true, 1);
    ASSERT_TRUE(pumpUntil([&] { return source.window->isDragging(); })) << "the drag never began";
}

// Closes in from the lower right and ends exactly on the point: for (30, 20) the stops are (51,
// 29), (44, 26), (37, 23) and (30, 20).
void DragDropTest::moveIn(const VrWindow* window, int x, int y)
{
    // Several steps, as a hand would move: each gives the target a position to answer.
    for (int step = 3; step >= 0; --step) {
        // The peer has its own display connection, and the server does not order requests between
        // connections, so ours are synced first.
        app->platform()->sync();
        peer.movePointerIn(window->id(), x + step * 7, y + step * 3);
        pump(30);
    }
}

void DragDropTest::release()
{
    button(false, 1);
    ASSERT_TRUE(pumpUntil([&] { return !source.dragging; }, 8000)) << "the drag never ended";
    settle();
}

void DragDropTest::dragTo(const VrWindow* window, int x, int y)
{
    // A fatal assertion only leaves the helper it stands in; the wrapper stops this function as
    // well.
    ASSERT_NO_FATAL_FAILURE(pressInSource());
    moveIn(window, x, y);
    ASSERT_NO_FATAL_FAILURE(release());
}

DragDropTest::Badge DragDropTest::pointerBadge()
{
    XFixesCursorImage* image = XFixesGetCursorImage(peer.display());
    if (!image)
        return Badge::Plain;
    int counts[5] = {};
    for (int i = 0; i < int(image->width) * int(image->height); ++i) {
        // XFixes stores each 32-bit ARGB pixel in an unsigned long, whatever that type's width.
        unsigned long pixel = image->pixels[i];
        unsigned a = unsigned(pixel >> 24) & 0xFF, r = unsigned(pixel >> 16) & 0xFF, g = unsigned(pixel >> 8) & 0xFF,
                 b = unsigned(pixel) & 0xFF;
        // The colours are premultiplied by alpha, so faint edge pixels would look darker than the
        // ranges below expect.
        if (a < 200)
            continue;
        // The first matching range wins. A pixel of (200, 40, 200) fails the first three tests and
        // counts as Link.
        if (r > 150 && g < 80 && b < 80)
            counts[int(Badge::Refused)]++;
        else if (g > 120 && r < 100 && b < 100)
            counts[int(Badge::Copy)]++;
        else if (b > 150 && r < 80 && g < 140)
            counts[int(Badge::Move)]++;
        else if (r > 110 && b > 150 && g < 100)
            counts[int(Badge::Link)]++;
    }
    XFree(image);
    // A badge is a disc of many pixels; a stray pixel of a colour is none.
    int best = int(Badge::Plain);
    // The Plain count stays 0, so it is the answer unless some badge reaches 40 pixels; on a tie
    // the earlier badge stands.
    for (int badge = 1; badge < 5; ++badge)
        if (counts[badge] >= 40 && counts[badge] > counts[best])
            best = badge;
    return Badge(best);
}

std::string DragDropTest::colourData(uint16_t r, uint16_t g, uint16_t b, uint16_t a)
{
    // The channels are laid out in the machine's byte order, eight bytes in all.
    uint16_t channels[4] = {r, g, b, a};
    return std::string(reinterpret_cast<const char*>(channels), sizeof channels);
}
