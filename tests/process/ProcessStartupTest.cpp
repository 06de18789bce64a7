// Start-up and the ways a process ends, each in a child process of its own:
// the order of the static initialisers, the library's options, console
// events and the report of a crash.
#include "ChildProcess.h"
#include "VrProcess.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Starts the helper program as a child process and checks how it ends, its exit code or the signal
// that killed it, together with what it wrote to standard output and standard error. The arguments
// exercise the library's option handling, while VR_HELPER_ACTION in the environment chooses what
// the helper does once start-up is over. A test either runs the child to its end and then looks at
// the results, or starts it, waits for a line of output, sends a signal and only then finishes it.
// The expected texts repeat the helper's own format strings, so the two must change together.
const char* const helper = VR_PROCESS_HELPER;

// No child may reach an X server: "-help" and "-sysinfo" must work without one.
ChildProcess::Environment baseEnvironment(const char* action)
{
    return {{"DISPLAY", nullptr}, {"VR_HELPER_ACTION", action}};
}

// Hands back the child while it is still running, so that a test can wait for its output and send
// signals. Such a test calls finish() itself before it looks at the ending.
std::unique_ptr<ChildProcess> startHelper(const std::vector<std::string>& arguments, const char* action,
                                          const ChildProcess::Environment& extra = {})
{
    ChildProcess::Environment environment = baseEnvironment(action);
    // Assigning by name lets an extra entry replace a base one instead of being ignored as a
    // duplicate.
    for (const auto& [name, value] : extra)
        environment[name] = value;
    return std::make_unique<ChildProcess>(helper, arguments, environment);
}

// The default action "state" makes the helper print one line with the option values and return 0,
// which is all the start-up and option tests need.
std::unique_ptr<ChildProcess> runHelper(const std::vector<std::string>& arguments, const char* action = "state",
                                        const ChildProcess::Environment& extra = {})
{
    std::unique_ptr<ChildProcess> child = startHelper(arguments, action, extra);
    child->finish();
    return child;
}

// The sanitizers catch faults with handlers of their own; crash tests turn
// them off so that the library's handler and the default action are seen.
ChildProcess::Environment withoutSanitizerFaultHandlers()
{
    // Each sanitizer reads its own variable, so both are set and the same tests work in either
    // build. detect_leaks=0 also switches off the leak check at exit.
    return {{"ASAN_OPTIONS", "handle_segv=0:detect_leaks=0"}, {"TSAN_OPTIONS", "handle_segv=0"}};
}

// The option is passed with its dash but without the "=": ("abc", "-vrscreenscale") gives "Unknown
// option 'abc' passed to -vrscreenscale" and two line ends.
std::string warningFor(const std::string& value, const std::string& option)
{
    // The warning's own line end, then the one printWarning's "%s\n" adds.
    return "Unknown option '" + value + "' passed to " + option + "\n\n";
}

} // namespace

TEST(ProcessStartup, InitialisersRunInDependencyOrderAfterThePrimaryThreadAndTearDownInReverse)
{
    auto child = runHelper({});
    ASSERT_EQ(child->exitCode(), 0) << child->describe();
    // The helper registers C, B, A with C needing B and B needing A; every
    // one of them already runs in a thread that has its QThread object.
    EXPECT_NE(child->err().find("init TestA primary=yes\n"
                               "init TestB primary=yes\n"
                               "init TestC primary=yes\n"),
              std::string::npos)
        << child->describe();
    // The state action returns from main, which destroys the process object, and that is what runs
    // the deinit calls.
    EXPECT_NE(child->err().find("deinit TestC\ndeinit TestB\ndeinit TestA\n"), std::string::npos)
        << child->describe();
    // Comparing the whole output also shows that TestB's console text stays off standard output in
    // a normal start.
    EXPECT_EQ(child->out(), "handedness=2 scale=100 scaled4=4 scaled2=2 size=2147483647,2147483647 level=0\n")
        << child->describe();
}

TEST(ProcessStartup, DependencyCycleStopsStartUpWithTheReport)
{
    auto child = runHelper({}, "state", {{"VR_HELPER_DEPENDENCIES", "cycle"}});
    // A death by signal and a non-zero exit code are both accepted; the exit code only counts if
    // the child exited at all.
    EXPECT_FALSE(child->exited() && child->exitCode() == 0) << child->describe();
    // Thrown with the framework still off, the error ends the program.
    EXPECT_NE(child->err().find("DURING STATIC DATA INITIALISATION/DESTRUCTION FATAL ERROR: "
                               "VrProcess found unresolvable dependencies in the following list:\n"
                               "CycleX (depends on CycleY)\n"
                               "CycleY (depends on CycleX)\n"
                               " (code"),
              std::string::npos)
        << child->describe();
    // Each entry names what it depends on; CycleW only depends on the cycle.
    EXPECT_EQ(child->err().find("CycleW"), std::string::npos) << child->describe();
    // The code ends in 1 here and in 0 for an unknown name, so the two kinds of failure can be
    // told apart.
    EXPECT_NE(child->err().find("code 0xB27D0601"), std::string::npos) << child->describe();
    // Ordering comes before running: no initialiser ran.
    EXPECT_EQ(child->err().find("init Test"), std::string::npos) << child->describe();
}

TEST(ProcessStartup, DependencyOnAnUnknownNameStopsStartUp)
{
    auto child = runHelper({}, "state", {{"VR_HELPER_DEPENDENCIES", "unknown"}});
    EXPECT_FALSE(child->exited() && child->exitCode() == 0) << child->describe();
    EXPECT_NE(child->err().find("DURING STATIC DATA INITIALISATION/DESTRUCTION FATAL ERROR: "
                               "Dependency at line 77 of file tests/process/unknown.cpp unknown (code 0xB27D0600"),
              std::string::npos)
        << child->describe();
}

TEST(ProcessStartup, HelpPrintsTheOptionsThenTheInitialisersTextAndExits)
{
    auto child = runHelper({"-help", "-vrscreenscale=abc"});
    ASSERT_EQ(child->exitCode(), 0) << child->describe();
    // The options' own text first, then what the initialisers wrote into the
    // in-memory console (the translation service's options among it), and
    // nothing of the program after start-up.
    const std::string help = VrProcess::helpText().text();
    // This text is made in the test's own process and compared with the child's, so nothing in it
    // may depend on the process that prints it.
    const std::string& out = child->out();
    // This must be an ASSERT: if the output were shorter than the help text, the substr below
    // would start past its end and throw.
    ASSERT_EQ(out.substr(0, help.size()), help) << out;
    std::string initialisersText = out.substr(help.size());
    EXPECT_NE(initialisersText.find("Console text of TestB\n"), std::string::npos) << out;
    EXPECT_NE(initialisersText.find("  -vrtrans-language=<ll> : "), std::string::npos) << out;
    EXPECT_EQ(out.find("handedness="), std::string::npos) << out;
    // Options after "-help" are still handled.
    EXPECT_NE(child->err().find(warningFor("abc", "-vrscreenscale")), std::string::npos) << child->describe();
    EXPECT_NE(child->err().find("deinit TestA\n"), std::string::npos) << child->describe();
}

TEST(ProcessStartup, HelpTextLaysOutOneEntryPerOption)
{
    std::string help = VrProcess::helpText().text();
    // The leading line end ties each entry to the start of a line. The blanks matter too: the
    // longest name here, "-vrhanded=<left|right>", has 22 characters, which with 2 blanks before
    // it and " : " after it puts the description at column 27, and the shorter names are padded to
    // match.
    for (const char* entry : {"  -sysinfo               : ", "  -vrhanded=<left|right> : ",
                              "  -vrmemoryfull=<fpno>   : ", "  -vrscreenscale=<%>     : ",
                              "  -vrscreensize=w,h      : "})
        EXPECT_NE(help.find(std::string("\n") + entry), std::string::npos) << entry;
    // Continuation lines start under the description column.
    EXPECT_NE(help.find("\n                           "), std::string::npos);
}

TEST(ProcessStartup, SysinfoReportsHostAndProcessAndExits)
{
    auto child = runHelper({"-vrhanded=LEFT", "-sysinfo"});
    ASSERT_EQ(child->exitCode(), 0) << child->describe();
    const std::string& out = child->out();
    EXPECT_EQ(out.rfind("Corvane system information:\n\nThe host OS is: ", 0), 0u) << out;
    EXPECT_NE(out.find(" processors\nSystem load: processor=0.00, memory="), std::string::npos) << out;
    EXPECT_NE(out.find("    who will experience a left-handed interface\n"), std::string::npos) << out;
    EXPECT_NE(out.find("There are the following files mapped into this process' memory:\n"), std::string::npos);
    // The helper's own code: readable and executable, not writable.
    bool codeListed = false;
    for (size_t at = 0; (at = out.find("\n  ", at)) != std::string::npos; ++at) {
        std::string line = out.substr(at + 1, out.find('\n', at + 1) - at - 1);
        const std::string file = std::filesystem::path(helper).filename().string();
        const size_t name = line.size() - std::min(line.size(), file.size() + 1);
        if (line.find(" r-x- ") != std::string::npos && line.ends_with(file)
            && (line[name] == '/' || line[name] == '\\'))
            codeListed = true;
    }
    EXPECT_TRUE(codeListed) << out;
    EXPECT_NE(out.find("The following partitions can be mounted:\n"), std::string::npos) << out;
    // The initialisers' text follows the report.
    size_t partitions = out.find("The following partitions can be mounted:\n");
    EXPECT_GT(out.find("Console text of TestB\n"), partitions) << out;
    EXPECT_GT(out.find("The current language is '"), partitions) << out;
    EXPECT_EQ(out.find("handedness="), std::string::npos) << out;
}

// The counterpart of the test above: there the handedness option comes before "-sysinfo" and shows
// in the report, here it comes after and the report still has the default.
TEST(ProcessStartup, SysinfoReportsHandednessAsSetWhenItRuns)
{
    // The report is written where "-sysinfo" stands among the options.
    auto child = runHelper({"-sysinfo", "-vrhanded=left"});
    ASSERT_EQ(child->exitCode(), 0) << child->describe();
    EXPECT_NE(child->out().find("    who will experience a right-handed interface\n"), std::string::npos);
}

// One row of the table below. The state has no line end, since the test adds it; a refused option
// is expected to leave the default values in place.
struct OptionCase
{
    std::vector<std::string> arguments;
    std::string state;    // the helper's state line after start-up
    std::string warning;  // empty when none is expected
};

class ProcessOptions : public testing::TestWithParam<OptionCase>
{
};

TEST_P(ProcessOptions, AreAppliedOrRefusedWithTheWarning)
{
    const OptionCase& c = GetParam();
    auto child = runHelper(c.arguments);
    ASSERT_EQ(child->exitCode(), 0) << child->describe();
    EXPECT_EQ(child->out(), c.state + "\n");
    // The two cases need separate checks, because a search for an empty warning would succeed in
    // whatever text it is given.
    if (c.warning.empty())
        EXPECT_EQ(child->err().find("Unknown option"), std::string::npos) << child->describe();
    else
        EXPECT_NE(child->err().find(c.warning), std::string::npos) << child->describe();
}

// The end of the state line while the size limit is the largest int both ways and the memory level
// is 0. Rows that change either one spell it out.
const std::string defaults = "size=2147483647,2147483647 level=0";

// Scaling is by percent: at 150, 4 becomes 6 and 2 becomes 3. 99999999999 does not fit 32 bits,
// and 184467440737095516170 is 10 * (2^64 + 1), which would wrap to a plausible 10 in 64-bit
// arithmetic. "150%" and "0.5abc" start with a good number, so the whole value has to be checked,
// and "nan" needs refusing because C's number parsing accepts it. The memory fractions 0.94, 0.96,
// 0.99 and 1.0 give the levels 0 to 3.
INSTANTIATE_TEST_SUITE_P(
    Table, ProcessOptions,
    testing::Values(
        OptionCase{{"-vrhanded=LEFT"}, "handedness=1 scale=100 scaled4=4 scaled2=2 " + defaults, ""},
        OptionCase{{"-vrhanded=right"}, "handedness=2 scale=100 scaled4=4 scaled2=2 " + defaults, ""},
        OptionCase{{"-vrhanded=middle"}, "handedness=2 scale=100 scaled4=4 scaled2=2 " + defaults,
                   warningFor("middle", "-vrhanded")},
        OptionCase{{"-vrscreenscale=150"}, "handedness=2 scale=150 scaled4=6 scaled2=3 " + defaults, ""},
        OptionCase{{"-vrscreenscale=abc"}, "handedness=2 scale=100 scaled4=4 scaled2=2 " + defaults,
                   warningFor("abc", "-vrscreenscale")},
        OptionCase{{"-vrscreenscale=0"}, "handedness=2 scale=100 scaled4=4 scaled2=2 " + defaults,
                   warningFor("0", "-vrscreenscale")},
        OptionCase{{"-vrscreenscale=99999999999"}, "handedness=2 scale=100 scaled4=4 scaled2=2 " + defaults,
                   warningFor("99999999999", "-vrscreenscale")},
        OptionCase{{"-vrscreenscale=184467440737095516170"},
                   "handedness=2 scale=100 scaled4=4 scaled2=2 " + defaults,
                   warningFor("184467440737095516170", "-vrscreenscale")},
        OptionCase{{"-vrscreenscale=150%"}, "handedness=2 scale=100 scaled4=4 scaled2=2 " + defaults,
                   warningFor("150%", "-vrscreenscale")},
        OptionCase{{"-vrscreensize=800,600"},
                   "handedness=2 scale=100 scaled4=4 scaled2=2 size=800,600 level=0", ""},
        OptionCase{{"-vrscreensize=800"}, "handedness=2 scale=100 scaled4=4 scaled2=2 " + defaults,
                   warningFor("800", "-vrscreensize")},
        OptionCase{{"-vrscreensize=0,600"}, "handedness=2 scale=100 scaled4=4 scaled2=2 " + defaults,
                   warningFor("0,600", "-vrscreensize")},
        OptionCase{{"-vrscreensize=99999999999,600"},
                   "handedness=2 scale=100 scaled4=4 scaled2=2 " + defaults,
                   warningFor("99999999999,600", "-vrscreensize")},
        OptionCase{{"-vrmemoryfull=0.94"}, "handedness=2 scale=100 scaled4=4 scaled2=2 " + defaults, ""},
        OptionCase{{"-vrmemoryfull=0.96"},
                   "handedness=2 scale=100 scaled4=4 scaled2=2 size=2147483647,2147483647 level=1", ""},
        OptionCase{{"-vrmemoryfull=0.99"},
                   "handedness=2 scale=100 scaled4=4 scaled2=2 size=2147483647,2147483647 level=2", ""},
        OptionCase{{"-vrmemoryfull=1.0"},
                   "handedness=2 scale=100 scaled4=4 scaled2=2 size=2147483647,2147483647 level=3", ""},
        OptionCase{{"-vrmemoryfull=0.5abc"}, "handedness=2 scale=100 scaled4=4 scaled2=2 " + defaults,
                   warningFor("0.5abc", "-vrmemoryfull")},
        OptionCase{{"-vrmemoryfull=nan"}, "handedness=2 scale=100 scaled4=4 scaled2=2 " + defaults,
                   warningFor("nan", "-vrmemoryfull")},
        OptionCase{{"-vrmemoryfull=-1"}, "handedness=2 scale=100 scaled4=4 scaled2=2 " + defaults,
                   warningFor("-1", "-vrmemoryfull")},
        OptionCase{{"-vrmemoryfull=full"}, "handedness=2 scale=100 scaled4=4 scaled2=2 " + defaults,
                   warningFor("full", "-vrmemoryfull")}));

class ConsoleEvent : public testing::TestWithParam<int>
{
};

TEST_P(ConsoleEvent, PostsTheQuitCommandAndTheProgramEndsNormally)
{
    auto child = startHelper({}, "wait-quit");
    ASSERT_TRUE(child->waitForOutput("ready\n")) << child->describe();
    child->sendSignal(GetParam());
    child->finish();
    ASSERT_EQ(child->exitCode(), 0) << child->describe();
    EXPECT_EQ(child->out(), "ready\nquit by signal " + std::to_string(GetParam()) + "\n");
    // Returning from the entry tore the process object down.
    EXPECT_NE(child->err().find("deinit TestA\n"), std::string::npos) << child->describe();
}

#ifdef SIGHUP
INSTANTIATE_TEST_SUITE_P(Signals, ConsoleEvent, testing::Values(SIGINT, SIGTERM, SIGHUP));
#else
INSTANTIATE_TEST_SUITE_P(Signals, ConsoleEvent, testing::Values(SIGINT, SIGTERM));
#endif

TEST(ProcessConsoleEvents, WithoutAQuitHookTheSignalEndsTheProgram)
{
    auto child = startHelper({}, "wait-forever");
    ASSERT_TRUE(child->waitForOutput("ready\n")) << child->describe();
    child->sendSignal(SIGTERM);
    child->finish();
    // The parent must see a real death by SIGTERM, not an exit code. If the signal were swallowed,
    // the helper would end its sleeps and return 3.
    EXPECT_EQ(child->termSignal(), SIGTERM) << child->describe();
}

TEST(ProcessConsoleEvents, ASecondEventEndsAProgramWhoseQuitIsStuck)
{
    auto child = startHelper({}, "stuck-quit");
    ASSERT_TRUE(child->waitForOutput("ready\n")) << child->describe();
    child->sendSignal(SIGINT);
    ASSERT_TRUE(child->waitForOutput("quit requested\n")) << child->describe();
    // The second signal waits until the first has reached the hook, since two equal signals that
    // are pending together are delivered as one.
    child->sendSignal(SIGINT);
    child->finish();
    EXPECT_EQ(child->termSignal(), SIGINT) << child->describe();
}

TEST(ProcessCrash, NullDereferencePrintsTheNoticeWithABacktraceAndDiesOfTheSignal)
{
    // AddressSanitizer installs its own SEGV handler; the child runs without
    // it so that the library's handler is the one that reports.
    auto child = runHelper({}, "crash-null", withoutSanitizerFaultHandlers());
    EXPECT_EQ(child->termSignal(), SIGSEGV) << child->describe();
    const std::string& err = child->err();
    EXPECT_NE(err.find("\nUnhandled Exception 0xc0000005 (Access violation writing 0x0)\n    at address 0x"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find(" - immediate exit!\nStack backtrace:\n"), std::string::npos) << err;
    // The first frame is the faulting function, named through the exported symbols.
    size_t trace = err.find("Stack backtrace:\n");
    // Without a match, the npos in the next line would wrap round in the addition and cut out an
    // unrelated piece of text.
    ASSERT_NE(trace, std::string::npos);
    // "Stack backtrace:\n" is 17 characters long, so this takes the line right after it, without
    // its line end.
    std::string firstFrame = err.substr(trace + 17, err.find('\n', trace + 17) - trace - 17);
    EXPECT_NE(firstFrame.find("helperDereferenceNull"), std::string::npos) << err;
    EXPECT_NE(err.find("exit callback fatal=1\n"), std::string::npos) << err;
}

TEST(ProcessCrash, AFaultHandlerInstalledBeforeStillGetsTheFaultAfterTheNotice)
{
    ChildProcess::Environment environment = withoutSanitizerFaultHandlers();
    // The helper only looks at whether the variable is set. It then installs its handler before it
    // creates the process object.
    environment["VR_HELPER_PREVIOUS_HANDLER"] = "1";
    auto child = runHelper({}, "crash-null", environment);
    // 42 is the code the earlier handler passes to _exit, so the child ends by exiting and not by
    // the signal.
    EXPECT_EQ(child->exitCode(), 42) << child->describe();
    const std::string& err = child->err();
    size_t notice = err.find("\nUnhandled Exception 0xc0000005");
    EXPECT_NE(notice, std::string::npos) << err;
    EXPECT_GT(err.find("previous handler ran\n"), notice) << err;
}

TEST(ProcessCrash, StackOverflowInALibraryThreadIsReportedFromItsAlternateStack)
{
    // A handler cannot run on a stack that is used up, and an alternate stack belongs to a single
    // thread, so the thread that overflows needs one of its own.
    auto child = runHelper({}, "overflow-in-thread", withoutSanitizerFaultHandlers());
    EXPECT_EQ(child->termSignal(), SIGSEGV) << child->describe();
    // The overflow and the null write both arrive as SIGSEGV; the different code and text show
    // that the handler tells them apart.
    EXPECT_NE(child->err().find("\nUnhandled Exception 0xc00000fd (Stack overflow)\n    at address 0x"),
              std::string::npos)
        << child->describe();
}

TEST(ProcessExit, ExitFromAnotherThreadEndsWithTheCodeWithoutTearingTheInitialisersDown)
{
    auto child = runHelper({}, "exit-from-thread");
    // 5 is what the thread passes to VrProcess::exit. Had that call returned, the primary thread
    // would have returned 3 from main.
    ASSERT_EQ(child->exitCode(), 5) << child->describe();
    // The callback prints without flushing, so its line also shows that buffered output survives
    // this way out.
    EXPECT_EQ(child->out(), "callback fatal=0\n");
    EXPECT_EQ(child->err().find("deinit"), std::string::npos) << child->describe();
}

TEST(ProcessExit, ExitCallbacksRunOnceInOrderAndAFailingOneDoesNotStopTheRest)
{
    auto child = runHelper({}, "exit-callbacks");
    ASSERT_EQ(child->exitCode(), 0) << child->describe();
    // The second callback throws an int and prints nothing, hence the gap. Comparing the whole
    // output shows that the others ran once each, in the order they were added.
    EXPECT_EQ(child->out(), "callback 1 fatal=0\ncallback 3 fatal=0\n");
}
