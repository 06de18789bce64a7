// The input dialog on the server: getInteger starts within its limits, refuses a number outside
// them with a beep and the text selected, and accepts one within; getString keeps the text on a
// cancel; and the strict reading of numbers.
#include "DialogDriver.h"
#include "DialogsFixture.h"

#include "VrInputDialog.h"
#include "VrKeys.h"
#include "VrRootWindow.h"
#include "VrTextField.h"
#include "VrTopWindow.h"

#include <cmath>
#include <string>

class InputDialogTest : public DialogsTest {
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        owner = new VrTopWindow(app.get(), "Owner");
        realize(owner);
    }
    // Finds the dialog among the root's children, since getInteger and getString do not hand it
    // out. It must also be viewable on the server, or keys sent to it could be lost. Returns null
    // until then.
    VrInputDialog* shownDialog()
    {
        for (VrWindow* top = app->getRootWindow()->getFirst(); top; top = top->getNext())
            if (top->inheritsFrom(&VrInputDialog::metaClass) && top->isShown() && serverView(top).viewable)
                return static_cast<VrInputDialog*>(top);
        return nullptr;
    }
    // Types into the dialog once it is on the screen, then presses a key.
    DialogDriver::Step typeWhenShown(const std::string& text, unsigned long key, std::string* seen = nullptr)
    {
        // A step that returns false is tried again later, so the typing waits for the dialog. The
        // text is captured by value, but seen is a pointer and must outlive the run.
        return [this, text, key, seen] {
            VrInputDialog* shown = shownDialog();
            if (!shown)
                return false;
            // Read before typing, so it holds what the dialog opened with.
            if (seen)
                *seen = shown->getText().text();
            peer.focus(shown->id());
            peer.type(text);
            peer.tap(key);
            return true;
        };
    }
    VrTopWindow* owner = nullptr;
};

TEST_F(InputDialogTest, GetIntegerRefusesANumberOutsideItsLimitsAndAcceptsOneWithin)
{
    // Above the high limit of 10 on purpose, to show that the starting value is clamped.
    int value = 15;
    std::string first;
    bool stayedOpen = false;
    // The result is dropped: the call clears bells from before the test, so that only those of the
    // refusal are counted.
    peer.bells();
    int bells = 0;
    DialogDriver user(app.get(), {typeWhenShown("12", VrKey::Return, &first),
                                  [&] {
                                      // Refused, the whole text is selected again for the next try.
                                      VrInputDialog* shown = shownDialog();
                                      // A closed dialog means 12 was accepted. The step then
                                      // finishes with stayedOpen still false, and the expectation
                                      // below fails.
                                      if (!shown)
                                          return true;
                                      const VrTextField* field = shown->textField();
                                      // Anchor 0 and cursor 2 span both characters of "12". The
                                      // text is "12" and not "1012" because typing replaced the
                                      // 10, which was selected when the dialog opened.
                                      if (field->getText() != "12" || field->getAnchorPos() != 0 ||
                                          field->getCursorPos() != 2)
                                          return false;
                                      stayedOpen = true;
                                      return true;
                                  },
                                  [&] {
                                      // Emptied key by key, whether or not the selection is still
                                      // the field's, so that the next try does not hang on it.
                                      peer.tap(VrKey::BackSpace);
                                      // If the selection held, the first key removed both digits
                                      // and this one does nothing. If not, each key removes one
                                      // digit, from the cursor at 2.
                                      peer.tap(VrKey::BackSpace);
                                      return true;
                                  },
                                  typeWhenShown("7", VrKey::Return)});
    // Started first, because getInteger does not return until the dialog is closed.
    user.start();
    EXPECT_TRUE(getInteger(value, owner, "Count", "How many?", nullptr, 1, 10));
    settle();
    bells += peer.bells();
    EXPECT_EQ(first, "10") << "15 is brought down to the high limit";
    EXPECT_TRUE(stayedOpen) << "12 is refused and left selected";
    EXPECT_GT(bells, 0) << "with a beep";
    EXPECT_EQ(value, 7);
}

TEST_F(InputDialogTest, GetStringAcceptsAnyTextAndACancelKeepsTheOldOne)
{
    VrString text("old");
    DialogDriver cancel(app.get(), {typeWhenShown("new", VrKey::Escape)});
    cancel.start();
    EXPECT_FALSE(getString(text, owner, "Name", "Name:"));
    EXPECT_EQ(std::string(text.text()), "old");

    // One BackSpace clears all three letters of "old" only because the text starts out selected.
    DialogDriver empty(app.get(), {typeWhenShown("", VrKey::BackSpace), typeWhenShown("", VrKey::Return)});
    empty.start();
    EXPECT_TRUE(getString(text, owner, "Name", "Name:"));
    EXPECT_EQ(std::string(text.text()), "") << "the empty text is accepted";
}

TEST_F(InputDialogTest, NumbersAreReadWholeAndWithinTheirType)
{
    struct IntegerCase {
        const char* text;
        bool read;
        long value;
    };
    // Spaces around a number are allowed but trailing letters are not. 2147483647 is the largest
    // 32-bit value, and 99999999999 is refused even where long has 64 bits and could hold it.
    for (const IntegerCase& each : {IntegerCase{"7", true, 7}, IntegerCase{" -12 ", true, -12},
                                    IntegerCase{"99999999999", false, 0}, IntegerCase{"12abc", false, 0},
                                    IntegerCase{"", false, 0}, IntegerCase{"2147483647", true, 2147483647}}) {
        long value = 0;
        EXPECT_EQ(VrInputDialog::readInteger(each.text, value), each.read) << each.text;
        if (each.read) {
            EXPECT_EQ(value, each.value) << each.text;
        }
    }
    // The C library's strtod would accept "nan" and "inf", so these need refusing on purpose;
    // 1e999 is beyond the range of a double.
    for (const char* refused : {"nan", "inf", "1e999", "1.5x", ""}) {
        double value = 0;
        EXPECT_FALSE(VrInputDialog::readReal(refused, value)) << refused;
    }
    double value = 0;
    EXPECT_TRUE(VrInputDialog::readReal("2.5", value));
    EXPECT_DOUBLE_EQ(value, 2.5);
}
