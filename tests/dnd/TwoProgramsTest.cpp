// Drags from a second running program built on the library: its colour paints this program's
// viewer, and the drop target's actions reach it (copy, a move with its "DELETE" request, a
// refusal).
#include "DragDropFixture.h"

#include "VrColour.h"

#include <string>
#include <vector>

namespace {

class TwoProgramsTest : public DragDropTest {
protected:
    // Starts the other program dragging the type and data with the action, and waits until
    // its window is shown.
    void startSource(const std::string& type, const std::string& data, uint32_t action)
    {
        other = std::make_unique<PeerProgram>(
            std::vector<std::string>{VR_DND_SOURCE_PROGRAM},
            std::vector<std::string>{"VR_DND_TYPE=" + type, "VR_DND_DATA=" + data,
                                     "VR_DND_ACTION=" + std::to_string(action)});
        ASSERT_TRUE(other->started());
        ASSERT_TRUE(pumpUntil([&] { return other->said("ready"); }, 20000)) << "the other program never showed";
        settle();
    }
    // Drags from the other program's window to a point of one of ours and answers what the
    // other program says the drop performed.
    std::string dragTo(const VrWindow* window, int x, int y)
    {
        peer.movePointer(650, 80);
        pump(60);
        peer.button(1, true);
        pump(60);
        ServerView view = serverView(window);
        for (int step = 4; step >= 0; --step) {
            peer.movePointer(view.rootX + x + step * 6, view.rootY + y + step * 3);
            pump(60);
        }
        peer.button(1, false);
        std::string performed;
        pumpUntil(
            [&] {
                other->poll();
                for (const std::string& line : other->lines)
                    if (line.rfind("performed ", 0) == 0)
                        performed = line.substr(10);
                return !performed.empty();
            },
            8000);
        settle();
        return performed;
    }

    std::unique_ptr<PeerProgram> other;
};

struct ActionCase {
    const char* name;
    uint32_t proposed;
    uint32_t answer;
    const char* performed;
    bool deletes;
};

const ActionCase actionCases[] = {
    {"copy", VrWindow::DragCopy, VrWindow::DragAccept, "2", false},
    {"move", VrWindow::DragMove, VrWindow::DragAccept, "3", true},
    {"refuse", VrWindow::DragMove, VrWindow::DragRefuse, "0", false},
};

} // namespace

TEST_F(TwoProgramsTest, ColourFromTheOtherProgramPaintsTheViewer)
{
    makeSourceAndZone();
    makeViewer();
    ASSERT_NO_FATAL_FAILURE(realizeAll());
    ASSERT_NO_FATAL_FAILURE(startSource("application/x-color", "0,0,65535", VrWindow::DragCopy));
    EXPECT_EQ(dragTo(viewer, 80, 60), "2");
    for (int which : {0, 1}) {
        EXPECT_FLOAT_EQ(viewer->getBackground(which).red, 0.0f);
        EXPECT_FLOAT_EQ(viewer->getBackground(which).blue, 1.0f);
    }
    VrTestPixels pixels = read(viewer);
    for (int y : {1, ViewerHeight - 2}) {
        VrColour c = pixels.at(ViewerWidth / 2, y);
        EXPECT_EQ(colourRed(c), 0u) << "row " << y;
        EXPECT_EQ(colourGreen(c), 0u) << "row " << y;
        EXPECT_EQ(colourBlue(c), 255u) << "row " << y;
    }
}

TEST_F(TwoProgramsTest, TargetsActionsReachTheOtherProgram)
{
    makeSourceAndZone();
    ASSERT_NO_FATAL_FAILURE(realizeAll());
    zone.wanted = VrWindow::textType;
    for (const ActionCase& c : actionCases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(startSource("text/plain", "from afar", c.proposed));
        zone.answer = c.answer;
        zone.dropped.clear();
        EXPECT_EQ(dragTo(zone.window, 30, 20), c.performed);
        EXPECT_EQ(zone.proposed, c.proposed);
        EXPECT_EQ(other->said("delete"), c.deletes);
        EXPECT_EQ(zone.dropped, c.answer == VrWindow::DragRefuse ? "" : "from afar");
        other.reset();
    }
}
