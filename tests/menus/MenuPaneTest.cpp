// Menu panes and their entries on a real X server: placement at the pointer, highlight,
// choosing by click, key and mnemonic, disabled entries, marks from the target's update,
// cascades, accelerators and the menu button's press, drag and release.
#include "MenusFixture.h"

#include "VrAccelTable.h"
#include "VrApp.h"
#include "VrKeys.h"
#include "VrMenuButton.h"
#include "VrMenuCascade.h"
#include "VrMenuCommand.h"
#include "VrMenuPane.h"
#include "VrMenuSeparator.h"

namespace {

// What a status line would do: ask for the help text and keep the answer.
class HelpLine : public VrObject {
public:
    // Takes in the answer an entry sends back to whoever asked for its help. The string is copied
    // because the data is only a pointer to the sender's string; every other message is accepted
    // with 1 and ignored.
    int32_t handleDefault(VrObject*, VrSelector selector, void* data) override
    {
        if (selector == vrSelector(MsgCommand, VrWindow::IdSetStringValue) && data)
            text = *static_cast<const VrString*>(data);
        return 1;
    }
    VrString text;
};

} // namespace

// The set-up gives each test a realized window and a pane that is created but not yet shown, with
// open, save, a separator, check and radio in that order and the ids 1 to 4 for the target to tell
// the entries apart. The tests drive the pane through the server and compare the entries' state,
// the drawn pixels and the selectors the target received.
class MenuPaneTest : public MenusTest {
protected:
    void SetUp() override
    {
        MenusTest::SetUp();
        if (HasFatalFailure())
            return;
        window = shell();
        pane = new VrMenuPane(window);
        // Tabs split the text into label, accelerator and help, and the ampersand marks the letter
        // after it as the mnemonic.
        open = new VrMenuCommand(pane, "&Open\tCtrl+O\tOpens a file.", &target, 1);
        save = new VrMenuCommand(pane, "&Save", &target, 2);
        new VrMenuSeparator(pane);
        check = new VrMenuCheck(pane, "&Hidden files", &target, 3);
        radio = new VrMenuRadio(pane, "&Details", &target, 4);
        ASSERT_NO_FATAL_FAILURE(realize(window));
        pane->create();
    }
    void TearDown() override
    {
        delete pane;
        MenusTest::TearDown();
    }
    void popupAndSettle(int32_t x = 300, int32_t y = 300)
    {
        pane->popup(x, y);
        settle();
    }
    std::vector<VrSelector> chosen() const { return target.commandSelectors(); }

    UpdatingTarget target;
    VrMenuPane* pane = nullptr;
    VrMenuCommand* open = nullptr;
    VrMenuCommand* save = nullptr;
    VrMenuCheck* check = nullptr;
    VrMenuRadio* radio = nullptr;
};

TEST_F(MenuPaneTest, PopsUpAtThePointAndFlipsAtTheScreenEdges)
{
    struct Case {
        int32_t x, y;
        bool flipsX, flipsY;
    };
    // The screen is 1280 x 1024.
    const Case cases[] = {{100, 120, false, false}, {1270, 120, true, false}, {100, 1010, false, true},
                          {1279, 1023, true, true}};
    for (const Case& c : cases) {
        pane->popup(c.x, c.y);
        // The size is read only after popup, which brings the pane to its default size. A flipped
        // pane ends at the point instead of starting there: 90 wide at x 1270, it begins at 1180.
        const int32_t w = pane->getWidth(), h = pane->getHeight();
        EXPECT_EQ(pane->getX(), c.flipsX ? c.x - w : c.x) << c.x << "," << c.y;
        EXPECT_EQ(pane->getY(), c.flipsY ? c.y - h : c.y) << c.x << "," << c.y;
        EXPECT_EQ(w, pane->getDefaultWidth());
        EXPECT_EQ(h, pane->getDefaultHeight());
        settle();
        ServerView seen = serverView(pane);
        EXPECT_TRUE(seen.viewable);
        EXPECT_EQ(seen.rootX, pane->getX());
        EXPECT_EQ(seen.rootY, pane->getY());
        pane->popdown();
    }
}

TEST_F(MenuPaneTest, HoverHighlightsAndAClickChoosesAndCloses)
{
    popupAndSettle();
    const uint32_t lit = app->getSelMenuBackColor();
    EXPECT_EQ(countColour(save, lit), 0);
    hover(save, 10, save->getHeight() / 2);
    EXPECT_TRUE(runUntil([&] { return save->isHighlighted(); }));
    // Half the area is enough, since the label is drawn over the highlight.
    EXPECT_GT(countColour(save, lit), save->getWidth() * save->getHeight() / 2);
    hover(open, 10, open->getHeight() / 2);
    // Both are waited for, because lighting the new entry and clearing the old one have to end
    // with just one lit.
    EXPECT_TRUE(runUntil([&] { return open->isHighlighted() && !save->isHighlighted(); }));
    EXPECT_EQ(countColour(save, lit), 0);
    // The lit entry gives its help text to a status line; one without help gives none.
    HelpLine status;
    EXPECT_EQ(open->handle(&status, vrSelector(MsgQueryHelp, 0), nullptr), 1);
    EXPECT_EQ(status.text, VrString("Opens a file."));
    EXPECT_EQ(save->handle(&status, vrSelector(MsgQueryHelp, 0), nullptr), 0);
    clickAt(open, 10, open->getHeight() / 2);
    EXPECT_TRUE(runUntil([&] { return !pane->isShown(); }));
    EXPECT_EQ(chosen(), std::vector<VrSelector>{vrSelector(MsgCommand, 1)});
    EXPECT_TRUE(runUntil([&] { return peer.pointerFree(); }));
}

TEST_F(MenuPaneTest, ADisabledEntryNeitherLightsNorChooses)
{
    target.disabled[2] = true;
    popupAndSettle();
    EXPECT_FALSE(save->isEnabled());
    clickAt(save, 10, save->getHeight() / 2);
    EXPECT_FALSE(save->isHighlighted());
    EXPECT_EQ(countColour(save, app->getSelMenuBackColor()), 0);
    EXPECT_TRUE(pane->isShown()) << "a click on a disabled entry keeps the pane open";
    EXPECT_TRUE(chosen().empty());
    // Enabled again by the target, it works.
    target.disabled[2] = false;
    // Changing the target's flag touches no entry by itself. The refresh makes the entries ask the
    // target again, and settle gives them time to do it while the pane is still open.
    app->refresh();
    settle();
    EXPECT_TRUE(save->isEnabled());
    clickAt(save, 10, save->getHeight() / 2);
    EXPECT_EQ(chosen(), std::vector<VrSelector>{vrSelector(MsgCommand, 2)});
}

TEST_F(MenuPaneTest, MarksFollowTheTargetsUpdate)
{
    target.checked[3] = true;
    target.checked[4] = false;
    popupAndSettle();
    EXPECT_EQ(check->getCheck(), VrMenuMarked::Checked);
    EXPECT_EQ(radio->getCheck(), VrMenuMarked::Unchecked);
    const uint32_t ink = app->getForeColor();
    // Only the column kept for marks is read, so the ink of the label beside it cannot add to the
    // count.
    const int checkInk = read(check, 0, 0, VrMenuEntry::MarkWidth, check->getHeight()).count(ink);
    const int radioInk = read(radio, 0, 0, VrMenuEntry::MarkWidth, radio->getHeight()).count(ink);
    EXPECT_GT(checkInk, 6);
    EXPECT_EQ(radioInk, 0);
    target.checked[3] = false;
    target.checked[4] = true;
    app->refresh();
    settle();
    EXPECT_EQ(check->getCheck(), VrMenuMarked::Unchecked);
    EXPECT_EQ(radio->getCheck(), VrMenuMarked::Checked);
    EXPECT_EQ(read(check, 0, 0, VrMenuEntry::MarkWidth, check->getHeight()).count(ink), 0);
    EXPECT_GT(read(radio, 0, 0, VrMenuEntry::MarkWidth, radio->getHeight()).count(ink), 6);
    // A check entry sends its new value; a radio sends 1.
    clickAt(check, 10, check->getHeight() / 2);
    // Choosing the check entry closed the pane, so it has to be opened again for the radio. The
    // check was off at that moment, which is why its new value is 1.
    pane->popup(300, 300);
    settle();
    clickAt(radio, 10, radio->getHeight() / 2);
    EXPECT_EQ(target.commands(), (std::vector<intptr_t>{1, 1}));
    EXPECT_EQ(chosen(), (std::vector<VrSelector>{vrSelector(MsgCommand, 3), vrSelector(MsgCommand, 4)}));
}

TEST_F(MenuPaneTest, KeysMoveTheHighlightAndChoose)
{
    popupAndSettle();
    // The pointer is moved off the pane first, since an entry under it would light up and the keys
    // would start from there.
    peer.movePointer(10, 900);
    settle();
    tap(VrKey::Down);
    EXPECT_TRUE(open->isHighlighted());
    tap(VrKey::Down);
    EXPECT_TRUE(save->isHighlighted());
    // The separator is passed over.
    tap(VrKey::Down);
    EXPECT_TRUE(check->isHighlighted());
    tap(VrKey::Up);
    EXPECT_TRUE(save->isHighlighted());
    tap(VrKey::Return);
    EXPECT_TRUE(runUntil([&] { return !pane->isShown(); }));
    EXPECT_EQ(chosen(), std::vector<VrSelector>{vrSelector(MsgCommand, 2)});

    // A mnemonic letter chooses at once.
    popupAndSettle();
    // Plain d without a modifier is enough while the pane is up; it belongs to &Details, which has
    // id 4.
    tap(VrKey::d);
    EXPECT_TRUE(runUntil([&] { return !pane->isShown(); }));
    EXPECT_EQ(chosen().back(), vrSelector(MsgCommand, 4));

    // Escape closes with nothing chosen.
    popupAndSettle();
    tap(VrKey::Escape);
    EXPECT_TRUE(runUntil([&] { return !pane->isShown(); }));
    EXPECT_EQ(chosen().size(), 2u);
    EXPECT_TRUE(runUntil([&] { return peer.pointerFree(); }));
}

TEST_F(MenuPaneTest, AClickOutsideClosesWithNothingChosen)
{
    popupAndSettle();
    moveTo(save, 10, 5);
    peer.movePointer(900, 900);
    // The pane must hold the pointer grab before the button goes down. Without it the server would
    // give a click at 900, 900 to the window that lies there, and the pane would not hear of it.
    EXPECT_TRUE(runUntil([&] { return pane->grabbed(); }));
    peer.click(1);
    EXPECT_TRUE(runUntil([&] { return !pane->isShown(); }));
    EXPECT_TRUE(chosen().empty());
    EXPECT_TRUE(runUntil([&] { return peer.pointerFree(); }));
}

TEST_F(MenuPaneTest, TheAcceleratorTextIsShownParsedAndWorksInTheOwner)
{
    EXPECT_EQ(open->getText(), VrString("Open"));
    EXPECT_EQ(open->getAccelText(), VrString("Ctrl+O"));
    EXPECT_EQ(open->getHelpText(), VrString("Opens a file."));
    EXPECT_EQ(open->getMnemonic(), uint32_t('o'));
    const uint32_t code = VrAccelTable::makeCode(StateControl, VrKey::o);
    ASSERT_NE(window->getAccelTable(), nullptr);
    // Nothing here adds the accelerator: it got into the owner's table through the entry made in
    // SetUp.
    EXPECT_EQ(window->getAccelTable()->targetOfAccel(code), open);

    struct Case {
        const char* text;
        uint32_t code;
    };
    // In Ctrl++ the plus is both the divider and the key. An unknown modifier, an unknown key and
    // an empty text give 0, which stands for no accelerator.
    const Case cases[] = {
        {"Ctrl+N", VrAccelTable::makeCode(StateControl, VrKey::n)},
        {"Shift+F3", VrAccelTable::makeCode(StateShift, VrKey::F3)},
        {"Ctrl+Shift+Del", VrAccelTable::makeCode(StateControl | StateShift, VrKey::Delete)},
        {"Backspace", VrAccelTable::makeCode(0, VrKey::BackSpace)},
        {"Ctrl++", VrAccelTable::makeCode(StateControl, '+')},
        {"Hyper+X", 0},
        {"F13", 0},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VrMenuEntry::parseAccelerator(c.text), c.code) << c.text;

    // With no pane up, the keys in the owner's window choose the entry.
    key(VrKey::Control_L, true);
    tap(VrKey::o);
    key(VrKey::Control_L, false);
    EXPECT_TRUE(runUntil([&] { return !chosen().empty(); }));
    EXPECT_EQ(chosen(), std::vector<VrSelector>{vrSelector(MsgCommand, 1)});
    // The table has to forget the entry when it is deleted, or the key would call a dead object.
    // The member is cleared for the same reason, so that it does not point to an entry that is
    // gone.
    delete open;
    open = nullptr;
    EXPECT_FALSE(window->getAccelTable()->hasAccel(code));
}

TEST_F(MenuPaneTest, ACascadeOpensBesideItAndClosesWithTheChain)
{
    auto* sub = new VrMenuPane(window);
    auto* deep = new VrMenuCommand(sub, "&Name", &target, 7);
    auto* cascade = new VrMenuCascade(pane, "Sort &by", sub);
    // The window was realized in SetUp, so widgets added now have to be created by hand.
    sub->create();
    cascade->create();
    popupAndSettle();
    hover(cascade, 10, cascade->getHeight() / 2);
    EXPECT_TRUE(runUntil([&] { return sub->isShown(); }));
    // Entry coordinates are relative to the pane, and panes are placed in screen coordinates, so
    // the sum gives the right edge of the cascade on the screen.
    EXPECT_EQ(sub->getX(), pane->getX() + cascade->getX() + cascade->getWidth());
    // Into the sub-pane the cascade stays open; back on another entry it closes.
    hover(deep, 10, deep->getHeight() / 2);
    EXPECT_TRUE(runUntil([&] { return deep->isHighlighted(); }));
    EXPECT_TRUE(sub->isShown());
    hover(save, 10, save->getHeight() / 2);
    EXPECT_TRUE(runUntil([&] { return !sub->isShown() && save->isHighlighted(); }));
    EXPECT_TRUE(pane->isShown());

    // Choosing in the sub-pane closes both.
    hover(cascade, 10, cascade->getHeight() / 2);
    EXPECT_TRUE(runUntil([&] { return sub->isShown(); }));
    clickAt(deep, 10, deep->getHeight() / 2);
    EXPECT_TRUE(runUntil([&] { return !sub->isShown() && !pane->isShown(); }));
    EXPECT_EQ(chosen(), std::vector<VrSelector>{vrSelector(MsgCommand, 7)});

    // By keys: Right opens and lights the first entry, Left goes back, Escape closes all.
    popupAndSettle();
    peer.movePointer(10, 900);
    settle();
    // With nothing lit, Up starts from the last entry, which is the cascade because it was added
    // after the set-up's entries.
    tap(VrKey::Up);
    EXPECT_TRUE(cascade->isHighlighted());
    tap(VrKey::Right);
    EXPECT_TRUE(runUntil([&] { return sub->isShown() && deep->isHighlighted(); }));
    tap(VrKey::Left);
    EXPECT_TRUE(runUntil([&] { return !sub->isShown(); }));
    EXPECT_TRUE(cascade->isHighlighted());
    tap(VrKey::Right);
    EXPECT_TRUE(runUntil([&] { return sub->isShown(); }));
    tap(VrKey::Escape);
    EXPECT_TRUE(runUntil([&] { return !sub->isShown() && !pane->isShown(); }));
    EXPECT_TRUE(runUntil([&] { return peer.pointerFree(); }));

    // At the right edge of the screen the sub-pane opens to the left of its pane.
    pane->popup(1280 - pane->getDefaultWidth() - 10, 300);
    settle();
    // Ten pixels are left between the pane and the screen's right edge, too few for the sub-pane,
    // so its right edge meets the pane's left edge.
    hover(cascade, 10, cascade->getHeight() / 2);
    EXPECT_TRUE(runUntil([&] { return sub->isShown(); }));
    EXPECT_EQ(sub->getX(), pane->getX() - sub->getWidth());
    EXPECT_EQ(sub->getY(), pane->getY() + cascade->getY());
    tap(VrKey::Escape);
    EXPECT_TRUE(runUntil([&] { return !sub->isShown() && !pane->isShown(); }));
    // The cascade refers to the sub-pane, so it goes first; the sub-pane was made on the window
    // and is deleted here, not with the pane in TearDown.
    delete cascade;
    delete sub;
}

TEST_F(MenuPaneTest, AMenuButtonOpensBelowAndTakesADragRelease)
{
    auto* menuButton = new VrMenuButton(window, "&File", nullptr, pane, MenuButtonNormal | 0x33C, 20, 20, 80, 24);
    menuButton->create();
    window->recalc();
    settle();
    moveTo(menuButton, 40, 12);
    button(true);
    // The press alone opens the pane; the button stays down until save is lit, and the release
    // there chooses it.
    EXPECT_TRUE(runUntil([&] { return pane->isShown(); }));
    ServerView buttonSeen = serverView(menuButton);
    EXPECT_EQ(pane->getX(), buttonSeen.rootX);
    EXPECT_EQ(pane->getY(), buttonSeen.rootY + menuButton->getHeight());
    hover(save, 22, save->getHeight() / 2);
    EXPECT_TRUE(runUntil([&] { return save->isHighlighted(); }));
    button(false);
    EXPECT_TRUE(runUntil([&] { return !pane->isShown(); }));
    EXPECT_EQ(chosen(), std::vector<VrSelector>{vrSelector(MsgCommand, 2)});
    EXPECT_TRUE(runUntil([&] { return peer.pointerFree(); }));

    // A click opens it and leaves it open; a second click on the button closes it.
    clickAt(menuButton, 40, 12);
    EXPECT_TRUE(pane->isShown());
    clickAt(menuButton, 40, 12);
    EXPECT_TRUE(runUntil([&] { return !pane->isShown(); }));
    // A drag that ends outside both closes it with nothing chosen.
    moveTo(menuButton, 40, 12);
    button(true);
    EXPECT_TRUE(runUntil([&] { return pane->isShown(); }));
    peer.movePointer(1000, 900);
    // Lets the motion reach the program before the release, so that the drag really ends outside
    // both.
    pump(30);
    button(false);
    EXPECT_TRUE(runUntil([&] { return !pane->isShown(); }));
    // Still only the one choice made by the first drag.
    EXPECT_EQ(chosen().size(), 1u);
    EXPECT_TRUE(runUntil([&] { return peer.pointerFree(); }));

    // From the keys: Return opens it with the first entry lit, and chooses nothing yet; the
    // next Return chooses that entry.
    peer.movePointer(1000, 900);
    menuButton->setFocus();
    settle();
    tap(VrKey::Return);
    EXPECT_TRUE(runUntil([&] { return pane->isShown() && open->isHighlighted(); }));
    // Time for what remains of the first Return, such as its release, to come in; only then does
    // the unchanged count show that opening chose nothing.
    settle();
    EXPECT_TRUE(pane->isShown());
    EXPECT_EQ(chosen().size(), 1u);
    tap(VrKey::Return);
    EXPECT_TRUE(runUntil([&] { return !pane->isShown(); }));
    EXPECT_EQ(chosen().back(), vrSelector(MsgCommand, 1));
    EXPECT_TRUE(runUntil([&] { return peer.pointerFree(); }));
}
