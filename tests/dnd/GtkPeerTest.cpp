// Drags with a program of another toolkit (GTK 3, started by the test): a colour from its
// colour button paints the viewer, its text reaches a text field in UTF-8, its file arrives
// as a uri list, and text dragged from a library window arrives in its drop area.
#include "DragDropFixture.h"

#include "VrTextField.h"
#include "platform/VrPlatform.h"

#include <map>
#include <sstream>

namespace {

// The GTK program: where its parts are on the screen and what was dropped on it.
class GtkPeer {
public:
    // A rectangle in screen coordinates, as the peer reports it.
    struct Part {
        int x = 0, y = 0, width = 0, height = 0;
    };

    // Debian's interpreter, which has the GTK bindings.
    GtkPeer() : program({"/usr/bin/python3", VR_GTK_PEER}) {}

    // Starts at seen, so each line is handled once however often this is called. A line "at colour
    // 610 50 40 20" stores that rectangle under "colour", and a later one for the same name
    // replaces it; lines with another first word are passed over.
    void poll()
    {
        program.poll();
        for (; seen < program.lines.size(); ++seen) {
            const std::string& line = program.lines[seen];
            std::istringstream words(line);
            std::string first;
            words >> first;
            if (first == "at") {
                std::string name;
                Part part;
                words >> name >> part.x >> part.y >> part.width >> part.height;
                parts[name] = part;
            } else if (first == "ready") {
                ready = true;
            } else if (first == "dropped") {
                // "dropped " is eight characters long. Cutting the line keeps spaces inside the
                // text, which reading word by word would lose; a bare "dropped" records an empty
                // string.
                dropped.push_back(line.size() > 8 ? line.substr(8) : std::string());
            }
        }
    }

    PeerProgram program;
    size_t seen = 0;
    bool ready = false;
    std::map<std::string, Part> parts;
    std::vector<std::string> dropped;
};

class GtkPeerTest : public DragDropTest {
protected:
    void SetUp() override
    {
        DragDropTest::SetUp();
        // A fatal failure in the base set-up returns from that function alone, so it has to be
        // looked for here.
        if (HasFatalFailure())
            return;
        makeSourceAndZone();
        makeViewer();
        field = new VrTextField(zoneShell, 20, nullptr, 0, 0x33C, 10, 95, 140, 20, 2, 2, 2, 2);
        ASSERT_NO_FATAL_FAILURE(realizeAll());
        // started() tells that the process was spawned; whether its window is up shows in the
        // "ready" line awaited next.
        ASSERT_TRUE(gtk.program.started()) << "the GTK peer did not start";
        ASSERT_TRUE(pumpUntil(
            [&] {
                gtk.poll();
                return gtk.ready;
            },
            20000))
            << "the GTK peer never showed its window";
        settle();
    }

    // Drags from a part of the GTK window to a point of one of ours, in steps a hand would
    // take, pumping our loop so that its answers go out.
    void dragFromPeer(const std::string& part, const VrWindow* window, int x, int y)
    {
        // at() throws for a part the peer has not reported, so a wrong name fails the test instead
        // of pressing at (0, 0).
        const GtkPeer::Part& from = gtk.parts.at(part);
        int startX = from.x + from.width / 2, startY = from.y + from.height / 2;
        peer.movePointer(startX, startY);
        pump(50);
        peer.button(1, true);
        pump(50);
        // Moves 20 pixels away in both directions, because GTK takes a press for a drag only after
        // the pointer has gone a certain distance.
        for (int step = 1; step <= 4; ++step) {
            peer.movePointer(startX + step * 5, startY + step * 5);
            pump(40);
        }
        // The peer moves the pointer in screen coordinates, so the window's place on the root is
        // added. The stops run from 16 right and 8 below the point to the point itself.
        ServerView view = serverView(window);
        for (int step = 4; step >= 0; --step) {
            peer.movePointer(view.rootX + x + step * 4, view.rootY + y + step * 2);
            pump(60);
        }
        // The drag belongs to the other program, so there is no source state here to wait for; the
        // tests wait for the result instead.
        peer.button(1, false);
        pump(100);
    }

    GtkPeer gtk;
    VrTextField* field = nullptr;
};

} // namespace

TEST_F(GtkPeerTest, ColourFromItsColourButtonPaintsTheViewer)
{
    ASSERT_NO_FATAL_FAILURE(dragFromPeer("colour", viewer, 80, 60));
    // The data may still be on its way when the button is up, hence the wait before the exact
    // checks.
    EXPECT_TRUE(pumpUntil([&] { return viewer->getBackground(0).green == 1.0f; }, 5000));
    for (int which : {0, 1}) {
        EXPECT_FLOAT_EQ(viewer->getBackground(which).red, 0.0f);
        EXPECT_FLOAT_EQ(viewer->getBackground(which).green, 1.0f);
        EXPECT_FLOAT_EQ(viewer->getBackground(which).blue, 0.0f);
    }
    settle();
    VrColour middle = read(viewer).at(ViewerWidth / 2, ViewerHeight / 2);
    EXPECT_EQ(colourRed(middle), 0u);
    EXPECT_EQ(colourGreen(middle), 255u);
    EXPECT_EQ(colourBlue(middle), 0u);
}

TEST_F(GtkPeerTest, ItsTextArrivesInATextFieldAsUtf8)
{
    // Emptied first, so that any text at all means the drop has arrived.
    field->setText("");
    ASSERT_NO_FATAL_FAILURE(dragFromPeer("text", field, 10, 10));
    EXPECT_TRUE(pumpUntil([&] { return !field->getText().isEmpty(); }, 5000));
    // The literal is split because a hex escape swallows every hex digit after it: unsplit, the
    // "e" would become part of \x9f.
    EXPECT_STREQ(field->getText().text(), "gr\xc3\xbc\xc3\x9f" "e aus GTK");
}

TEST_F(GtkPeerTest, ItsFileArrivesAsAUriList)
{
    zone.wanted = VrWindow::urilistType;
    ASSERT_NO_FATAL_FAILURE(dragFromPeer("file", zone.window, 30, 30));
    EXPECT_TRUE(pumpUntil([&] { return zone.count(MsgDndDrop) == 1; }, 5000));
    EXPECT_TRUE(zone.droppedAny);
    // Lines of a uri list end in CR LF, so the text is cut at the first of either. The space in
    // the file name stays percent-encoded.
    EXPECT_EQ(zone.dropped.substr(0, zone.dropped.find_first_of("\r\n")), "file:///tmp/peer%20file.txt");
}

TEST_F(GtkPeerTest, TextFromALibraryWindowArrivesThere)
{
    source.types = {VrWindow::textType};
    source.data = "von der Bibliothek \xe2\x80\x93 gr\xc3\xbc\xc3\x9f" "e";
    ASSERT_NO_FATAL_FAILURE(pressInSource());
    const GtkPeer::Part& drop = gtk.parts.at("drop");
    // moveIn needs a window of ours, so the steps towards the middle of the peer's drop area are
    // made here in screen coordinates.
    for (int step = 4; step >= 0; --step) {
        app->platform()->sync();
        peer.movePointer(drop.x + drop.width / 2 + step * 6, drop.y + drop.height / 2 + step);
        pump(60);
    }
    ASSERT_NO_FATAL_FAILURE(release());
    EXPECT_EQ(source.performed, VrWindow::DragCopy);
    // The source's drag can end before the peer has printed its line, so the output is polled
    // until it comes.
    EXPECT_TRUE(pumpUntil(
        [&] {
            gtk.poll();
            return !gtk.dropped.empty();
        },
        5000));
    ASSERT_EQ(gtk.dropped.size(), 1u);
    EXPECT_EQ(gtk.dropped[0], source.data);
}

TEST_F(GtkPeerTest, SelectedTextOfATextFieldArrivesThere)
{
    field->setText("ein gr\xc3\xbc\xc3\x9f" "es Wort");
    // Positions count bytes: "ein " fills 0 to 3, and the selected word takes eight bytes for its
    // six characters, which puts its end at 12.
    field->setAnchorPos(4);
    field->setCursorPos(12);
    field->acquireSelection(&VrWindow::textType, 1);
    settle();
    ASSERT_TRUE(field->hasSelection());
    // Presses halfway between the two ends of the selection, since it is the selected text that is
    // to be dragged.
    moveTo(field, (field->indexToX(4) + field->indexToX(12)) / 2, 10);
    button(true, 1);
    const GtkPeer::Part& drop = gtk.parts.at("drop");
    for (int step = 4; step >= 0; --step) {
        app->platform()->sync();
        peer.movePointer(drop.x + drop.width / 2 + step * 6, drop.y + drop.height / 2 + step);
        pump(60);
    }
    // Checked before the button goes up; otherwise the wait below would succeed at once for a drag
    // that had not begun.
    EXPECT_TRUE(field->isDragging());
    button(false, 1);
    // release() watches the DragSource, which takes no part here, so the field itself is asked.
    ASSERT_TRUE(pumpUntil([&] { return !field->isDragging(); }, 8000)) << "the drag never ended";
    EXPECT_TRUE(pumpUntil(
        [&] {
            gtk.poll();
            return !gtk.dropped.empty();
        },
        5000));
    ASSERT_EQ(gtk.dropped.size(), 1u);
    EXPECT_EQ(gtk.dropped[0], "gr\xc3\xbc\xc3\x9f" "es");
    // A copy: the field keeps its text.
    EXPECT_STREQ(field->getText().text(), "ein gr\xc3\xbc\xc3\x9f" "es Wort");
}
