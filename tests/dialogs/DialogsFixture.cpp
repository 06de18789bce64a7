// DialogsTest: the fixture's hand, preparation of a dialog and queued input.
#include "DialogsFixture.h"

#include "VrDialogBox.h"
#include "VrDialogWiring.h"

#include <cstdlib>

// Controls the surroundings of dialog tests: an environment variable that is "0" while an
// Interactive lives and "1" afterwards, whatever it was before, and a handedness source that each
// test starts as right-handed.
Interactive::Interactive()
{
    setenv(VrDialogWiring::NonInteractiveVariable, "0", 1);
}

Interactive::~Interactive()
{
    setenv(VrDialogWiring::NonInteractiveVariable, "1", 1);
}

void DialogsTest::SetUp()
{
    VrGuiTest::SetUp();
    setHand(VrProcess::RightHanded);
    peer.hearBells();
}

void DialogsTest::TearDown()
{
    // Removes the test's source so that it does not carry over into the next test.
    VrProcess::setHandednessSource(nullptr);
    VrGuiTest::TearDown();
}

void DialogsTest::setHand(int hand)
{
    VrProcess::setHandednessSource([hand] { return hand; });
}

void DialogsTest::withHand(int hand, const std::function<void()>& check)
{
    // The check runs in a child process, so the other hand never reaches this one; a failed
    // expectation there comes back as exit code 1.
    EXPECT_EXIT(
        {
            setHand(hand);
            check();
            std::exit(HasFailure() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "")
        << "hand " << hand;
}

void DialogsTest::prepare(VrWindow* dialog)
{
    realize(dialog);
}

void DialogsTest::queueClick(const VrWindow* window, unsigned number)
{
    // Aims at the middle of the window, relative to its own corner.
    peer.movePointerIn(window->id(), window->getWidth() / 2, window->getHeight() / 2);
    peer.click(number);
}

DialogsTest::Rect DialogsTest::onScreen(const VrWindow* window)
{
    const ServerView view = serverView(window);
    return {view.rootX, view.rootY, view.width, view.height};
}
