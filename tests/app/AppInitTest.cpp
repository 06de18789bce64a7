// The application object: options, settings, the quit command and the helpers.
#include "AppFixture.h"

#include "VrCursor.h"
#include "VrMemoryStream.h"
#include "VrRegistry.h"
#include "VrRootWindow.h"
#include "VrVisual.h"
#include "VrEventTranslator.h"
#include "VrWindow.h"

#include <gmock/gmock.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <thread>

namespace {

// Runs the application object through its start-up, settings, quitting and shutdown, and checks
// what it keeps, prints or exits with. Command lines are built as a vector of strings plus a
// null-terminated array of pointers into them, which init may rearrange in place. Cases that end
// the process run in a death test's child, so the fixture's application survives them in the
// parent. Settings are written to the registry before init is called again, because init is what
// reads them.
struct Arguments {
    explicit Arguments(std::vector<std::string> words) : words(std::move(words))
    {
        // The parameter of the same name has been moved from by now, so the loop must go through
        // the member. The pointers stay good only while the strings in it are neither resized nor
        // reallocated.
        for (std::string& word : this->words)
            pointers.push_back(word.data());
        // The closing null is not counted by argc(), just as in the argument vector of main.
        pointers.push_back(nullptr);
    }
    int argc() const { return int(words.size()); }
    char** argv() { return pointers.data(); }

    std::vector<std::string> words;
    std::vector<char*> pointers;
};

} // namespace

class AppInitTest : public AppTest {
protected:
    // The child of a death test starts afresh instead of forking this threaded process.
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(AppInitTest, BadOptionsEndTheProgramWithCodeOne)
{
    struct Case {
        std::vector<std::string> words;
        // A regular expression matched against the child's stderr, which is why the full stops are
        // escaped.
        const char* message;
    };
    // 99999999999 does not fit 32 bits; cut down to them it would be 1215752191 and pass as a
    // number above 2, so this row catches a silent overflow. The rows that end in the option
    // itself cover a missing argument, and "3x" covers a number with something behind it.
    const Case cases[] = {
        {{"prog", "-maxcolors", "2"}, "VrApp::init: expected number of colors > 2\\."},
        {{"prog", "-maxcolors", "-5"}, "VrApp::init: expected number of colors > 2\\."},
        {{"prog", "-maxcolors", "99999999999"}, "VrApp::init: expected number of colors > 2\\."},
        {{"prog", "-maxcolors"}, "VrApp:init: missing argument for -maxcolors\\."},
        {{"prog", "-tracelevel"}, "VrApp:init: missing argument for -tracelevel\\."},
        {{"prog", "-tracelevel", "x"}, "VrApp::init: expected trace level number\\."},
        {{"prog", "-tracelevel", "3x"}, "VrApp::init: expected trace level number\\."},
    };
    // Each row gets its own child process, since init does not return from a bad option.
    for (const Case& each : cases) {
        EXPECT_EXIT(
            {
                Arguments arguments(each.words);
                int argc = arguments.argc();
                app->init(argc, arguments.argv(), false);
            },
            testing::ExitedWithCode(1), each.message)
            << each.words.back();
    }
}

TEST_F(AppInitTest, AcceptedOptionsAreTakenOutOfTheArguments)
{
    // Two options with their values, four words of seven, are taken out, which leaves prog, foo
    // and -other. The value 3 is the smallest that "> 2" lets through.
    Arguments arguments({"prog", "-maxcolors", "3", "foo", "-tracelevel", "0", "-other"});
    int argc = arguments.argc();
    app->init(argc, arguments.argv(), false);
    EXPECT_EQ(argc, 3);
    EXPECT_STREQ(arguments.argv()[0], "prog");
    EXPECT_STREQ(arguments.argv()[1], "foo");
    EXPECT_STREQ(arguments.argv()[2], "-other");
    // The shortened array has to be closed with a null again at its new end.
    EXPECT_EQ(arguments.argv()[3], nullptr);
    EXPECT_EQ(app->getMaxColors(), 3u);
    EXPECT_EQ(app->getArgc(), 3);
    // The application hands back the caller's own array, not a copy, so that array has to stay
    // alive for as long as it is used.
    EXPECT_EQ(app->getArgv(), arguments.argv());
}

TEST_F(AppInitTest, UnknownOptionWordsAreReportedWithTheHelpHintAndTheRestPass)
{
    // Only -nosuch and -vrscreensize are to be reported here: a word without a leading dash, a
    // lone dash and a word the callback claims all pass. The prefix -vr is not enough by itself,
    // as -vrscreensize without a value shows.
    Arguments arguments({"prog", "-vrhanded=left", "file.txt", "-", "-own", "-vrtrans-dump3", "-nosuch",
                         "-vrscreensize", "-help", "-tracelevel"});
    auto own = [](const char* word) { return std::strcmp(word, "-own") == 0; };
    testing::internal::CaptureStderr();
    const int reported = app->reportUnknownOptions(arguments.argc(), arguments.argv(), own);
    const std::string text = testing::internal::GetCapturedStderr();
    EXPECT_EQ(reported, 2);
    EXPECT_EQ(text, "Unknown option '-nosuch' passed to apptest; -help lists the options\n"
                    "Unknown option '-vrscreensize' passed to apptest; -help lists the options\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(app->reportUnknownOptions(arguments.argc(), arguments.argv()), 3) << "without the program's own";
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("'-own'"));
}

TEST_F(AppInitTest, DisplayThatCannotBeOpenedEndsTheProgramWithCodeOne)
{
    // The fixture's application goes first because a second one may not be constructed beside it.
    // Both that and the changed DISPLAY stay in the child. The test counts on no X server
    // answering at :77.
    EXPECT_EXIT(
        {
            app.reset();
            setenv("DISPLAY", ":77", 1);
            VrApp unconnected("apptest", "Corvane");
            Arguments arguments({"prog"});
            int argc = arguments.argc();
            unconnected.init(argc, arguments.argv());
        },
        testing::ExitedWithCode(1), "VrApp::openDisplay: unable to open display :77");
}

TEST_F(AppInitTest, BadArgumentVectorIsAProgrammingError)
{
    EXPECT_DEATH(
        {
            int argc = 0;
            app->init(argc, nullptr, false);
        },
        "VrApp::init: bad arguments\\.");
}

TEST_F(AppInitTest, SecondApplicationIsAProgrammingError)
{
    EXPECT_DEATH(VrApp second("other", "Corvane"), "Warning: Trying to construct multiple application objects\\.");
}

TEST_F(AppInitTest, BuiltInSettingsWithoutAStore)
{
    EXPECT_EQ(app->getClickSpeed(), 400u);
    EXPECT_EQ(app->getDragDelta(), 6);
    EXPECT_EQ(app->getWheelLines(), 10);
    // Colours hold red in the lowest byte and alpha in the highest: 212, 208, 200 is D4, D0, C8 in
    // hex and reads 0xFFC8D0D4.
    EXPECT_EQ(app->getBaseColor(), 0xFFC8D0D4u);   // 212, 208, 200
    EXPECT_EQ(app->getHiliteColor(), 0xFFFFFFFFu);
    EXPECT_EQ(app->getShadowColor(), 0xFF84898Bu); // 139, 137, 132
    EXPECT_EQ(app->getSelBackColor(), 0xFF6A240Au);
    EXPECT_EQ(app->getMaxColors(), 125u);
    // The root window's visual has to receive the same limit as the application reports.
    EXPECT_EQ(app->getRootWindow()->getVisual()->getMaxColors(), 125u);
    EXPECT_EQ(app->getNormalFont(), app->getStockFont());
    ASSERT_NE(app->getNormalFont(), nullptr);
    for (int which = 0; which < VrApp::CursorCount; which++)
        EXPECT_TRUE(app->getCursor(which)->isCreated()) << which;
    EXPECT_TRUE(app->getWaitCursor()->isCreated());
}

TEST_F(AppInitTest, MenuSelectionColoursFollowTheStoredSelectionColours)
{
    // The menu text colour gets no entry of its own, so it has to follow selforecolor. The menu
    // background has one, which must win over selbackcolor.
    VrRegistry& settings = app->reg();
    settings.writeStringEntry("SETTINGS", "selforecolor", "#102030");
    settings.writeStringEntry("SETTINGS", "selbackcolor", "#405060");
    settings.writeStringEntry("SETTINGS", "selmenubackcolor", "#708090");
    settings.writeUnsignedEntry("SETTINGS", "clickspeed", 250);
    settings.writeIntEntry("SETTINGS", "maxcolors", 64);
    Arguments arguments({"prog"});
    int argc = arguments.argc();
    app->init(argc, arguments.argv(), false);
    // "#102030" is written red first but stored with red lowest, so its bytes appear reversed
    // behind the alpha: 0xFF302010.
    EXPECT_EQ(app->getSelForeColor(), 0xFF302010u);
    EXPECT_EQ(app->getSelMenuTextColor(), 0xFF302010u);
    EXPECT_EQ(app->getSelMenuBackColor(), 0xFF908070u);
    EXPECT_EQ(app->getClickSpeed(), 250u);
    EXPECT_EQ(app->getMaxColors(), 64u);

    // "-maxcolors" wins over the stored value.
    Arguments withOption({"prog", "-maxcolors", "10"});
    // init takes argc by reference and may change it, so it is set afresh for the second vector.
    argc = withOption.argc();
    app->init(argc, withOption.argv(), false);
    EXPECT_EQ(app->getMaxColors(), 10u);
}

TEST_F(AppInitTest, SavedSettingsLoadBackInOrder)
{
    app->setClickSpeed(321);
    app->setDragDelta(-2);
    app->setSelMenuBackColor(0x11223344);
    VrMemoryStream saving;
    saving.open(VrStream::Saving);
    app->save(saving);
    // Copied out before the stream is closed, so that loading does not depend on the closed
    // stream's buffer.
    std::vector<uint8_t> bytes(saving.data(), saving.data() + saving.size());
    saving.close();
    // Twenty values of four bytes each, 80 bytes in all; a setting added to save changes this
    // number and has to be added to load at the same place.
    EXPECT_EQ(bytes.size(), 20u * 4u);
    // Other values are put in first, so the checks below can pass only if load really restores
    // them. The -2 also shows that the sign survives.
    app->setClickSpeed(1);
    app->setDragDelta(1);
    app->setSelMenuBackColor(1);
    VrMemoryStream loading;
    loading.open(VrStream::Loading, bytes.data(), int64_t(bytes.size()));
    app->load(loading);
    loading.close();
    EXPECT_EQ(app->getClickSpeed(), 321u);
    EXPECT_EQ(app->getDragDelta(), -2);
    EXPECT_EQ(app->getSelMenuBackColor(), 0x11223344u);
}

TEST_F(AppInitTest, InterruptPostsQuitAndRunAnswersZeroWithTheSettingsWritten)
{
    // Gives the registry an entry that can be looked for in the written file.
    app->reg().writeUnsignedEntry("SETTINGS", "probe", 1);
    std::thread interrupter([] {
        // The pause leaves run time to start, so that the signal interrupts a waiting loop.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        kill(getpid(), SIGINT);
    });
    EXPECT_EQ(app->run(), 0);
    interrupter.join();
    // The file is read as soon as run has returned, so the settings must be on disk by then.
    std::ifstream written(VrRegistry::userDirectory().text() + std::string("/Corvane/apptest.ini"));
    std::string contents((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_NE(contents.find("probe"), std::string::npos) << VrRegistry::userDirectory().text();
}

TEST_F(AppInitTest, QuitCommandWorksThroughEveryKindOfMessage)
{
    for (uint16_t type : {MsgCommand, MsgTimeout, MsgSignal, MsgChore}) {
        // Posted before run starts, because nothing else would end the loop. Four rounds also show
        // that run can be entered again after a quit.
        app->post(nullptr, app.get(), vrSelector(type, VrApp::IdQuit));
        EXPECT_EQ(app->run(), 0) << type;
    }
}

TEST_F(AppInitTest, DumpWidgetsPrintsTheTreeIndented)
{
    Recorder target;
    VrWindow* shell = new VrWindow(app.get(), noOwner, 0, 10, 20, 30, 40);
    VrWindow* child = new VrWindow(shell, 0, 1, 2, 3, 4);
    child->setTarget(&target);
    child->setSelector(77);
    testing::internal::CaptureStderr();
    app->dumpWidgets();
    std::string text = testing::internal::GetCapturedStderr();
    // The shell has no target, so its line leaves out the target and sel fields. The child's
    // target prints as VrObject although it is a Recorder. The indent grows from one space to
    // three with the depth.
    EXPECT_THAT(text, testing::MatchesRegex("\\+VrRootWindow \\(0x[0-9a-f]+\\): wk=1 id=[0-9]+ x=0 y=0 w=[0-9]+ h=[0-9]+\n"
                                            " -VrWindow \\(0x[0-9a-f]+\\): wk=1 id=0 x=10 y=20 w=30 h=40\n"
                                            "   \\+VrWindow \\(0x[0-9a-f]+\\): wk=1 id=0 target=VrObject \\(0x[0-9a-f]+\\) "
                                            "sel=77 x=1 y=2 w=3 h=4\n\n"));
    // Takes the child window with it.
    delete shell;
}

TEST_F(AppInitTest, TraceLevelPrintsTheMessagesHandedToWindows)
{
    VrWindow* shell = new VrWindow(app.get(), noOwner);
    Arguments tracing({"prog", "-tracelevel", "1"});
    int argc = tracing.argc();
    app->init(argc, tracing.argv(), false);
    EXPECT_EQ(VrApp::traceLevel(), 1);
    testing::internal::CaptureStderr();
    loop->translator().send(shell, MsgMap);
    std::string text = testing::internal::GetCapturedStderr();
    EXPECT_THAT(text, testing::HasSubstr("VrWindow (0x"));
    EXPECT_THAT(text, testing::HasSubstr("): message 20\n"));
    // The level is read through a static call and not from one application object, so it is put
    // back to 0, and the same message must then print nothing.
    Arguments quiet({"prog", "-tracelevel", "0"});
    argc = quiet.argc();
    app->init(argc, quiet.argv(), false);
    testing::internal::CaptureStderr();
    loop->translator().send(shell, MsgMap);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    delete shell;
}

TEST_F(AppInitTest, WaitCursorNests)
{
    app->beginWaitCursor();
    app->beginWaitCursor();
    EXPECT_EQ(app->waitCursorCount(), 2);
    app->endWaitCursor();
    app->endWaitCursor();
    // One end more than there were begins: the count has to stop at 0 and not go negative.
    app->endWaitCursor();
    EXPECT_EQ(app->waitCursorCount(), 0);
    // Comes last because it leaves the application without a usable wait cursor.
    app->getWaitCursor()->destroy();
    EXPECT_DEATH(app->beginWaitCursor(), "VrApp::beginWaitCursor: wait cursor not created yet\\.");
}

TEST_F(AppInitTest, CleanupCallsRunLastAddedFirst)
{
    static std::vector<int> order;
    // The vector is static so that lambdas without captures can reach it; clearing it keeps a
    // repeated run in the same process from seeing old entries.
    order.clear();
    static int one = 1, two = 2;
    app->addCleanup([](void* argument) { order.push_back(*static_cast<int*>(argument)); }, &one);
    app->addCleanup([](void* argument) { order.push_back(*static_cast<int*>(argument)); }, &two);
    // Destroying the application is what runs the calls.
    app.reset();
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
}
