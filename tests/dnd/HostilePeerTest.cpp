// Peers that break the drag-and-drop protocol, each a client of its own written with Xlib:
// messages of an unknown version, from no drag, of the wrong format, an oversized type list, a
// drop without data, a source that dies mid-drag, a data owner that never answers, a target
// that never replies and one that dies. The program neither crashes nor hangs, and every drag
// ends.
#include "DragDropFixture.h"

#include "VrEventLoop.h"
#include "platform/VrPlatform.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>
#include <vector>

namespace {

// A client of its own with one window, sending XDND messages by hand.
class HostilePeer {
public:
    HostilePeer()
    {
        display = XOpenDisplay(nullptr);
        if (!display)
            return;
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        window = XCreateWindow(display, DefaultRootWindow(display), 480, 300, 100, 100, 0, CopyFromParent,
                               InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
        XSelectInput(display, window, PropertyChangeMask);
        XSync(display, False);
    }
    ~HostilePeer() { die(); }

    // Closing the connection destroys the window, as a crash would.
    void die()
    {
        if (display)
            XCloseDisplay(display);
        display = nullptr;
    }

    Atom atom(const char* name) { return XInternAtom(display, name, False); }

    void send(Window to, const char* type, long l1, long l2 = 0, long l3 = 0, long l4 = 0, int format = 32,
              long l0 = -1)
    {
        XClientMessageEvent message{};
        message.type = ClientMessage;
        message.window = to;
        message.message_type = atom(type);
        message.format = format;
        message.data.l[0] = l0 == -1 ? long(window) : l0;
        message.data.l[1] = l1;
        message.data.l[2] = l2;
        message.data.l[3] = l3;
        message.data.l[4] = l4;
        XSendEvent(display, to, False, NoEventMask, reinterpret_cast<XEvent*>(&message));
        XSync(display, False);
    }
    void enter(Window to, long version, const std::vector<Atom>& types)
    {
        bool many = types.size() > 3;
        if (many)
            XChangeProperty(display, window, atom("XdndTypeList"), XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(types.data()), int(types.size()));
        long first[3] = {0, 0, 0};
        for (size_t i = 0; i < 3 && i < types.size(); ++i)
            first[i] = long(types[i]);
        send(to, "XdndEnter", version << 24 | (many ? 1 : 0), first[0], first[1], first[2]);
    }
    void position(Window to, int rootX, int rootY, const char* action = "XdndActionCopy")
    {
        send(to, "XdndPosition", 0, long(rootX) << 16 | rootY, CurrentTime, long(atom(action)));
    }
    // The newest client message of the type that reached the peer's window.
    bool received(const char* type, XClientMessageEvent& out)
    {
        bool any = false;
        XSync(display, False);
        XEvent event;
        while (XCheckTypedWindowEvent(display, window, ClientMessage, &event))
            if (event.xclient.message_type == atom(type)) {
                out = event.xclient;
                any = true;
            }
        return any;
    }
    void beAware()
    {
        long version = 5;
        XChangeProperty(display, window, atom("XdndAware"), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&version), 1);
        XMapRaised(display, window);
        XSync(display, False);
    }
    void ownDragData() { XSetSelectionOwner(display, atom("XdndSelection"), window, CurrentTime); XSync(display, False); }

    Display* display = nullptr;
    Window window = None;
};

class HostilePeerTest : public DragDropTest {
protected:
    void SetUp() override
    {
        DragDropTest::SetUp();
        if (HasFatalFailure())
            return;
        makeSourceAndZone();
        ASSERT_NO_FATAL_FAILURE(realizeAll());
        zone.wanted = VrWindow::textType;
        ServerView view = serverView(zone.window);
        zoneX = view.rootX + 20;
        zoneY = view.rootY + 20;
        ASSERT_NE(hostile.display, nullptr);
    }
    void settleBoth()
    {
        XSync(hostile.display, False);
        settle();
    }
    uintptr_t shell() const { return zoneShell->id(); }

    HostilePeer hostile;
    int zoneX = 0, zoneY = 0;
};

std::atomic<int64_t> fakeNow{0};

// A clock that runs a second per look, so that time-outs pass without waiting for them.
int64_t racingClock()
{
    return fakeNow += 1000000;
}

} // namespace

TEST_F(HostilePeerTest, MessagesOutsideADragOrOfUnknownVersionsAreIgnored)
{
    Atom text = hostile.atom("text/plain");
    // A position and a drop without an enter, an enter of versions we do not speak, and
    // messages of the wrong format.
    hostile.position(shell(), zoneX, zoneY);
    hostile.send(shell(), "XdndDrop", 0, CurrentTime);
    hostile.enter(shell(), 2, {text});
    hostile.position(shell(), zoneX, zoneY);
    hostile.enter(shell(), 99, {text});
    hostile.position(shell(), zoneX, zoneY);
    hostile.send(shell(), "XdndEnter", 5 << 24, long(text), 0, 0, 8);
    hostile.send(shell(), "XdndPosition", 0, long(zoneX) << 16 | zoneY, 0, 0, 16);
    settleBoth();
    EXPECT_TRUE(zone.got.empty());
    XClientMessageEvent status{};
    EXPECT_FALSE(hostile.received("XdndStatus", status));

    // A real drag then still works, and messages naming another source are not its.
    hostile.enter(shell(), 5, {text});
    hostile.send(shell(), "XdndDrop", 0, CurrentTime, 0, 0, 32, long(hostile.window) + 1);
    hostile.position(shell(), zoneX, zoneY);
    settleBoth();
    EXPECT_EQ(zone.count(MsgDndEnter), 1);
    EXPECT_EQ(zone.count(MsgDndDrop), 0);
    ASSERT_TRUE(hostile.received("XdndStatus", status));
    EXPECT_EQ(Window(status.data.l[0]), Window(shell()));
    EXPECT_EQ(status.data.l[1] & 1, 1);
    hostile.send(shell(), "XdndLeave", 0);
    settleBoth();
    EXPECT_EQ(zone.got.back(), MsgDndLeave);
}

TEST_F(HostilePeerTest, OversizedTypeListIsCutAndGarbageAtomsSkipped)
{
    std::vector<Atom> types(100000);
    for (size_t i = 0; i < types.size(); ++i)
        types[i] = Atom(0x7F000000 + i);  // atoms that name nothing
    types[0] = hostile.atom("text/plain");
    types[1] = hostile.atom("application/x-color");
    size_t offered = 9999;
    zone.reactor.react = [&, inner = zone.reactor.react](VrObject* sender, VrSelector selector, void* data) {
        if (vrSelectorType(selector) == MsgDndMotion) {
            uint16_t* list = nullptr;
            uint32_t count = 0;
            zone.window->inquireDNDTypes(VrWindow::DataDragDrop, list, count);
            offered = count;
            std::free(list);
        }
        return inner(sender, selector, data);
    };
    hostile.enter(shell(), 5, types);
    hostile.position(shell(), zoneX, zoneY);
    settleBoth();
    ASSERT_EQ(zone.count(MsgDndMotion), 1);
    EXPECT_EQ(offered, 2u);
    hostile.send(shell(), "XdndLeave", 0);
    settleBoth();
}

TEST_F(HostilePeerTest, DropWithoutDataIsRefusedAndFinished)
{
    hostile.enter(shell(), 5, {hostile.atom("text/plain")});
    hostile.position(shell(), zoneX, zoneY);
    settleBoth();
    // Nobody owns the drag's selection: the data cannot be had.
    hostile.send(shell(), "XdndDrop", 0, CurrentTime);
    settleBoth();
    EXPECT_EQ(zone.count(MsgDndDrop), 1);
    EXPECT_FALSE(zone.droppedAny);
    XClientMessageEvent finished{};
    ASSERT_TRUE(hostile.received("XdndFinished", finished));
    EXPECT_EQ(finished.data.l[1] & 1, 0);
    EXPECT_EQ(loop->dropTarget(), nullptr);
}

TEST_F(HostilePeerTest, DataOwnerThatNeverAnswersTimesOut)
{
    hostile.ownDragData();
    hostile.enter(shell(), 5, {hostile.atom("text/plain")});
    hostile.position(shell(), zoneX, zoneY);
    settleBoth();
    hostile.send(shell(), "XdndDrop", 0, CurrentTime);
    // The peer reads none of its requests; the read gives up after its time-out.
    ASSERT_TRUE(runUntil([&] { return zone.count(MsgDndDrop) == 1; }, 3 * VrWindow::DataTimeoutMs));
    EXPECT_FALSE(zone.droppedAny);
    XClientMessageEvent finished{};
    EXPECT_TRUE(hostile.received("XdndFinished", finished));
}

TEST_F(HostilePeerTest, SourceThatDiesMidDragEndsIt)
{
    hostile.enter(shell(), 5, {hostile.atom("text/plain")});
    hostile.position(shell(), zoneX, zoneY);
    settleBoth();
    ASSERT_EQ(zone.count(MsgDndEnter), 1);
    hostile.die();
    EXPECT_TRUE(runUntil([&] { return zone.count(MsgDndLeave) == 1; }));
    EXPECT_EQ(loop->dropTarget(), nullptr);
}

TEST_F(HostilePeerTest, TargetThatNeverRepliesLetsTheDropEnd)
{
    hostile.beAware();
    source.types = {VrWindow::textType};
    // Assigned from a character: g++ 12 warns falsely (-Wrestrict) on a one-letter literal here.
    source.data.assign(1, 'x');
    ASSERT_NO_FATAL_FAILURE(pressInSource());
    app->platform()->sync();
    peer.movePointer(500, 320);
    pump(30);
    peer.movePointer(510, 330);
    pump(30);
    XClientMessageEvent enter{};
    ASSERT_TRUE(hostile.received("XdndEnter", enter));
    EXPECT_EQ(Window(enter.data.l[0]), Window(source.window->id()));
    EXPECT_EQ(enter.data.l[1] >> 24, 5);
    // The status never comes; the loop's clock is made to race so the wait ends at once.
    loop->setClock(&racingClock);
    button(false, 1);
    bool ended = pumpUntil([&] { return !source.dragging; }, 5000);
    loop->setClock(nullptr);
    ASSERT_TRUE(ended);
    EXPECT_EQ(source.performed, VrWindow::DragRefuse);
    XClientMessageEvent leave{};
    EXPECT_TRUE(hostile.received("XdndLeave", leave));
    EXPECT_FALSE(source.window->isDragging());
}

TEST_F(HostilePeerTest, TargetThatDiesMidDragLeavesTheDragWithoutATarget)
{
    hostile.beAware();
    source.types = {VrWindow::textType};
    source.data.assign(1, 'y');
    ASSERT_NO_FATAL_FAILURE(pressInSource());
    app->platform()->sync();
    peer.movePointer(500, 320);
    pump(30);
    peer.movePointer(510, 330);
    pump(30);
    XClientMessageEvent enter{};
    ASSERT_TRUE(hostile.received("XdndEnter", enter));
    // It dies without a word. With the loop's clock stopped no time-out can end the wait for
    // its answer: only the news of its death does.
    hostile.die();
    freezeClock();
    EXPECT_TRUE(pumpUntil([&] { return pointerBadge() == Badge::Refused; })) << "the pointer still promised a drop";
    button(false, 1);
    ASSERT_TRUE(pumpUntil([&] { return !source.dragging; }, 5000)) << "the drop waited for a dead target";
    EXPECT_EQ(source.performed, VrWindow::DragRefuse);
    EXPECT_FALSE(source.window->isDragging());
}
