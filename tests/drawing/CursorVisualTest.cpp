// Cursors from bits and stock shapes, the built-in cursors, and the screen's visual.
// Before the X headers: Xlib defines Status as a macro.
#include "VrMemoryStream.h"

#include "DrawingFixture.h"

#include "VrAccelTable.h"
#include "VrCursor.h"
#include "VrDCWindow.h"
#include "VrEventRecord.h"
#include "VrIOException.h"
#include "VrKeys.h"
#include "VrVisual.h"
#include "platform/x11/VrX11ColourCursor.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

TEST(Cursor, PixelsFromSourceAndMaskBits)
{
    // 9 pixels wide: rows padded to two bytes, least significant bit leftmost.
    const uint8_t source[] = {0x01, 0x00, 0x00, 0x01};
    // A row of 9 pixels takes two bytes, so two rows take four. The ninth pixel of the second row
    // is bit 0 of the last byte, 0x01 in both arrays.
    const uint8_t mask[] = {0x03, 0x00, 0x00, 0x01};
    // The hot spot is given outside the 9 by 2 picture and is moved to the nearest pixel inside: x
    // from -4 to 0, y from 99 to 1, the last row.
    VrCursor cursor(nullptr, source, mask, 9, 2, -4, 99);
    ASSERT_NE(cursor.getPixels(), nullptr);
    EXPECT_EQ(cursor.getPixels()[0], 0xFF000000u);       // source set: black
    EXPECT_EQ(cursor.getPixels()[1], 0xFFFFFFFFu);       // mask only: white
    EXPECT_EQ(cursor.getPixels()[2], 0u);                // no mask: transparent
    EXPECT_EQ(cursor.getPixels()[9 + 8], 0xFF000000u);   // second row, ninth pixel
    EXPECT_EQ(cursor.getHotX(), 0);
    EXPECT_EQ(cursor.getHotY(), 1);
    EXPECT_EQ(cursor.getShape(), uint32_t(CursorBitmap));
}

using CursorTest = DrawingTest;

TEST_F(CursorTest, CreatedCursorsAndTheirPixels)
{
    start();
    VrCursor stock(app.get(), CursorStockText);
    stock.create();
    EXPECT_TRUE(stock.isCreated());

    // MaxSize matters here because create ends the program for a larger cursor, as
    // OversizedCursorIsAProgrammingError shows.
    for (int which = 0; which < VrCursor::BuiltinCount; ++which) {
        std::unique_ptr<VrCursor> builtin(VrCursor::makeBuiltin(app.get(), which));
        EXPECT_LE(builtin->getWidth(), VrCursor::MaxSize);
        EXPECT_LT(builtin->getHotX(), builtin->getWidth());
        builtin->create();
        EXPECT_TRUE(builtin->isCreated()) << which;
        // The pixels go after create unless asked to stay.
        EXPECT_EQ(builtin->getPixels(), nullptr);
    }
    for (int form = 0; form < VrCursor::DragFeedbackCount; ++form) {
        std::unique_ptr<VrCursor> feedback(VrCursor::makeDragFeedback(app.get(), form));
        EXPECT_EQ(feedback->getHotX(), 3);
        EXPECT_EQ(feedback->getHotY(), 2);
        feedback->create();
        EXPECT_TRUE(feedback->isCreated()) << form;
    }
    // 16 by 16 pixels at two bytes a row need 32 bytes. The first byte alone is set, so the
    // picture is eight black pixels at the top left and the rest is transparent.
    const uint8_t bits[32] = {0xFF};
    VrCursor kept(app.get(), bits, bits, 16, 16, 0, 0, CursorKeepPixels);
    kept.create();
    EXPECT_NE(kept.getPixels(), nullptr);
}

TEST_F(CursorTest, OversizedCursorIsAProgrammingError)
{
    // The threadsafe style runs the test program again for the dying statement, so create fails in
    // a process that made its own server connection instead of in a fork sharing this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    start();
    // 33 pixels, one over the limit, need five bytes a row. The constructor takes the size; the
    // check comes in create.
    std::vector<uint8_t> bits(5 * 16, 0xFF);
    VrCursor wide(app.get(), bits.data(), bits.data(), 33, 16, 0, 0);
    EXPECT_DEATH(wide.create(), "VrCursor::create: cursor exceeds maximum size of 32x32 pixels");
}

TEST_F(CursorTest, TrueColourVisualOfTheScreen)
{
    start();
    VrVisual visual(app.get(), 0);
    // A maximum below 2 is raised to 2. This has to come before create: afterwards the same call
    // ends the program, as the last line of the test checks.
    visual.setMaxColors(1);
    EXPECT_EQ(visual.getMaxColors(), 2u);
    visual.create();
    // The test server is 24-bit true colour.
    EXPECT_EQ(visual.getType(), uint32_t(VisualTrueColor));
    EXPECT_EQ(visual.getDepth(), 24u);
    // Eight bits a channel give 256 levels each, and 256 * 256 * 256 is 16777216.
    EXPECT_EQ(visual.getNumColors(), 16777216u);
    EXPECT_EQ(visual.getNumRed(), 256u);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(visual.setMaxColors(50), "VrVisual::setMaxColors: visual already initialized.");
}

namespace {

// A private X server of 8-bit palette screen, for the visual that has no true colour.
class PaletteServer {
public:
    // Xvfb picks a free display number itself and writes it to the descriptor named by -displayfd
    // once it is ready, so the read below also waits for the server to start. On failure display
    // stays empty, which the test checks.
    PaletteServer()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            dup2(fds[1], 3);
            execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "320x240x8", "-nolisten", "tcp", "-noreset",
                   static_cast<char*>(nullptr));
            // Reached when execlp fails. _exit skips the exit handlers and buffered output that
            // the child copied from the test process.
            _exit(127);
        }
        // Without this the parent would hold a write end itself, and the read would wait forever
        // if Xvfb ended without writing a number.
        close(fds[1]);
        char number[16] = {};
        ssize_t got = pid > 0 ? read(fds[0], number, sizeof number - 1) : -1;
        close(fds[0]);
        // A trailing newline is dropped: "99" and a newline give got = 3 and the display ":99".
        // End of file (0) and an error (-1) leave display empty.
        if (got > 0)
            display = ":" + std::string(number, size_t(got - (number[got - 1] == '\n')));
    }
    ~PaletteServer()
    {
        // pid is still -1 if pipe or fork failed, and kill with -1 would signal every process the
        // user may signal. The waitpid collects the ended server, so no zombie stays behind.
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    // A copy would stop and wait for the same process a second time.
    PaletteServer(const PaletteServer&) = delete;
    PaletteServer& operator=(const PaletteServer&) = delete;

    std::string display;

private:
    pid_t pid = -1;
};

}

TEST(PaletteVisual, CubeWithinTheMaximumColoursAndExactColoursDrawn)
{
    VrTestWatchdog watchdog(60);
    PaletteServer server;
    ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
    // Copied into a string, because the setenv below may invalidate the storage getenv points to.
    std::string previous = getenv("DISPLAY") ? getenv("DISPLAY") : "";
    setenv("DISPLAY", server.display.c_str(), 1);
    char pattern[] = "/tmp/vrpalettetest.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    setenv("XDG_CONFIG_HOME", pattern, 1);
    {
        // The inner block destroys the application while its server still runs, and before the
        // directory is removed and DISPLAY is put back.
        VrApp app("palettetest", "Corvane");
        char name[] = "palettetest", option[] = "-maxcolors", count[] = "27";
        char* argv[] = {name, option, count, nullptr};
        int argc = 3;
        app.init(argc, argv, true);
        app.create();
        VrVisual* visual = app.getDefaultVisual();
        ASSERT_TRUE(visual->isCreated());
        EXPECT_EQ(visual->getType(), uint32_t(VisualPalette));
        EXPECT_EQ(visual->getDepth(), 8u);
        // Three levels a channel make 3 * 3 * 3 = 27 colours, just the maximum given; four levels
        // would need 64.
        EXPECT_EQ(visual->getNumRed(), 3u);
        EXPECT_EQ(visual->getNumColors(), 27u);

        VrWindow* shell = new VrWindow(&app, nullptr, 0, 0, 0, 16, 16);
        shell->create();
        shell->show();
        // Pixels of the window can be read once the server shows it.
        VrColour seen = 0;
        // Drawing into a window that is not yet shown is lost, so each turn handles events, draws
        // again and reads back. The sleeps alone allow 400 * 5 ms, two seconds, before the test
        // gives up.
        for (int turn = 0; turn < 400 && seen != makeColour(200, 30, 90); ++turn) {
            app.runPending();
            usleep(5000);
            VrDCWindow dc(shell);
            dc.setForeground(makeColour(200, 30, 90));
            dc.fillRectangle(0, 0, 16, 16);
            seen = dc.readPixel(8, 8);
        }
        EXPECT_EQ(seen, makeColour(200, 30, 90));
    }
    std::filesystem::remove_all(pattern);
    setenv("DISPLAY", previous.c_str(), 1);
}

TEST(Cursor, SavedPixelsLoadBackAndOversizedSizesAreRefused)
{
    const uint8_t bits[2] = {0x05, 0x03};
    VrCursor cursor(nullptr, bits, bits, 4, 2, 1, 1);
    std::vector<uint8_t> bytes;
    {
        VrMemoryStream out;
        ASSERT_TRUE(out.open(VrStream::Saving));
        cursor.save(out);
        // Copied out before the close, so that loading does not depend on the buffer of the saving
        // stream.
        bytes.assign(out.data(), out.data() + out.size());
        out.close();
    }
    VrCursor loaded;
    {
        VrMemoryStream in;
        ASSERT_TRUE(in.open(VrStream::Loading, static_cast<const void*>(bytes.data()), int64_t(bytes.size())));
        loaded.load(in);
        in.close();
    }
    ASSERT_NE(loaded.getPixels(), nullptr);
    EXPECT_EQ(loaded.getWidth(), 4);
    EXPECT_EQ(loaded.getHotX(), 1);
    EXPECT_TRUE(std::equal(cursor.getPixels(), cursor.getPixels() + 8, loaded.getPixels()));

    // A size from the stream that would overflow the pixel count is refused before allocating.
    std::vector<uint8_t> block;
    {
        VrMemoryStream out;
        ASSERT_TRUE(out.open(VrStream::Saving));
        out.saveObject(nullptr);
        // The product 0x10000 * 0x10000 is 2 to the 32nd, which wraps to 0 in 32 bits and would
        // pass a check made on the wrapped count.
        out << int32_t(0x10000) << int32_t(0x10000) << int32_t(0) << int32_t(0) << uint32_t(0) << uint8_t(1);
        block.assign(out.data(), out.data() + out.size());
        out.close();
    }
    VrMemoryStream in;
    ASSERT_TRUE(in.open(VrStream::Loading, static_cast<const void*>(block.data()), int64_t(block.size())));
    VrCursor victim;
    EXPECT_THROW(victim.load(in), VrIOException);
    in.close();
}

using HotKeyTest = DrawingTest;

TEST_F(HotKeyTest, HotKeysGoToTheFirstTableUpTheParentChain)
{
    start();
    VrWindow* shell = new VrWindow(app.get(), nullptr, 0, 0, 0, 50, 50);
    VrAccelTable* table = new VrAccelTable;
    shell->setAccelTable(table);
    // The table belongs to the outermost window, two levels above inner, so addHotKey must climb
    // past a parent that was given no table.
    VrWindow* inner = new VrWindow(new VrWindow(shell, 0, 0, 0, 20, 20), 0, 0, 0, 10, 10);
    uint32_t code = VrAccelTable::makeCode(StateAlt, 'f');
    VrAccelTable::addHotKey(inner, code);
    EXPECT_EQ(table->targetOfAccel(code), inner);
    VrEventRecord event;
    // State and code repeat the pair that went into makeCode, so handle finds the same entry.
    event.state = StateAlt;
    event.code = 'f';
    EXPECT_EQ(table->handle(nullptr, vrSelector(MsgKeyPress, 0), &event), 1);
    VrAccelTable::removeHotKey(inner, code);
    EXPECT_FALSE(table->hasAccel(code));
}

TEST_F(CursorTest, ColourCursorsWhereTheServerHasThem)
{
    start();
    // Opaque black fits a two-colour cursor. 0x800000FF has alpha 0x80 and red 0xFF, which source
    // and mask bits cannot express.
    std::vector<uint32_t> twoColours(16 * 16, 0xFF000000u), colours(16 * 16, 0x800000FFu);
    EXPECT_FALSE(vrCursorNeedsColour(twoColours.data(), 16, 16));
    EXPECT_TRUE(vrCursorNeedsColour(colours.data(), 16, 16));
    // The test server has RENDER: a half-transparent red cursor is made in colour.
    Display* display = peer.display();
    Cursor made = vrCreateColourCursor(display, DefaultRootWindow(display), colours.data(), 16, 16, 3, 3);
    EXPECT_NE(made, None);
    // The cursor from the direct call belongs to the test, which must free it; freeing None would
    // be an X error.
    if (made != None)
        XFreeCursor(display, made);
    VrCursor cursor(app.get(), colours.data(), 16, 16, 3, 3);
    cursor.create();
    EXPECT_TRUE(cursor.isCreated());
}
