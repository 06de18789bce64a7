// Text fields on a real server: typing through XTest into integer fields, the key table, the
// clipboard as xclip sees it, password fields that never give their text away, and the
// checks of numbers and of the command updates.
#include "SpinnerFixture.h"

#include "VrKeys.h"
#include "VrMemoryStream.h"
#include "VrTextField.h"
#include "VrWindow.h"

#include <atomic>
#include <climits>
#include <cstring>

namespace {

constexpr uint32_t Sunken = 0x5000;

} // namespace

// Tests call makeField before anything else, because top and field stay null until then. The
// recorder is the field's target, so what the field reports can be compared message by message.
class TextFieldTest : public SpinnerTest {
protected:
    // Builds the field in its own shell, shows it and clicks it, so a test starts with a field
    // ready for keys and with no bells counted. The shell is 40 wider than the field: at the
    // default width the field covers 10 to 210 of 240.
    VrTextField* makeField(uint32_t opts, int32_t columns = 20, int32_t w = 200)
    {
        recorder.loop = loop;
        recorder.dataIsText = true;
        top = shell(w + 40, 60);
        field = new VrTextField(top, columns, &recorder, 9, Sunken | opts | Placed, 10, 10, w, 30, 2, 2, 2, 2);
        realize(top);
        // A click gives the field the focus, as a user would.
        moveTo(field, 5, 15);
        button(true);
        button(false);
        // Reading the bell count also resets it, so bells from the set-up do not leak into the
        // numbers a test expects.
        bells();
        return field;
    }

    VrTestRecorder recorder;
    VrTopWindow* top = nullptr;
    VrTextField* field = nullptr;
};

TEST_F(TextFieldTest, IntegerFieldRefusesLettersWithABeepAndKeepsItsText)
{
    makeField(TextFieldInteger);
    ASSERT_TRUE(field->hasFocus());
    EXPECT_TRUE(field->isCaretShown());
    // The field judges the whole text that a key would produce: "1" and "12" pass, "12a" does not,
    // and the old text stays.
    type("12a");
    EXPECT_EQ(field->getText(), "12");
    EXPECT_EQ(bells(), 1);
    // The refused letter sends no change message, so three keys leave two entries.
    EXPECT_EQ(recorder.texts(MsgChanged), (std::vector<std::string>{"1", "12"}));
    // A sign alone and white space around the digits are numbers in the making.
    chord({VrKey::Control_L}, 'a');
    // Control+A selected "12", so the minus replaces it instead of landing behind it.
    tap(VrKey::minus);
    EXPECT_EQ(field->getText(), "-");
    // The space gives "- ", which is accepted. The 7 would give "- 7", a sign parted from its
    // digits, and that costs the one bell counted below.
    type(" 7");
    EXPECT_EQ(field->getText(), "- ");
    EXPECT_EQ(bells(), 1) << "digits after the white space that ends a number are refused";
    // Enter sends the text as it stands, even when it is not yet a finished number.
    tap(VrKey::Return);
    EXPECT_EQ(recorder.texts(MsgCommand), std::vector<std::string>{"- "});
}

TEST_F(TextFieldTest, KeyTableMovesSelectsAndEdits)
{
    makeField(0);
    field->setText("hello world");
    tap(VrKey::End);
    EXPECT_EQ(field->getCursorPos(), 11);
    tap(VrKey::Home);
    EXPECT_EQ(field->getCursorPos(), 0);
    // Each Shift+Right moves the cursor one further while the other end stays at 0, so two of them
    // cover "he".
    chord({VrKey::Shift_L}, VrKey::Right);
    chord({VrKey::Shift_L}, VrKey::Right);
    EXPECT_TRUE(field->hasSelection());
    EXPECT_EQ(field->selectedText(), "he");
    // The word step starts from the cursor at 2, passes "llo" and the space, and stops at 6.
    // Without Shift it also drops the selection.
    chord({VrKey::Control_L}, VrKey::Right);
    EXPECT_EQ(field->getCursorPos(), 6) << "a word and the white space after it";
    EXPECT_FALSE(field->hasSelection());
    chord({VrKey::Control_L}, VrKey::Left);
    EXPECT_EQ(field->getCursorPos(), 0);
    // With Shift the same step keeps its start, so it selects from 0 to 6, trailing space
    // included.
    chord({VrKey::Control_L, VrKey::Shift_L}, VrKey::Right);
    EXPECT_EQ(field->selectedText(), "hello ");
    // With a selection BackSpace removes the selected text and leaves the cursor where that text
    // began.
    tap(VrKey::BackSpace);
    EXPECT_EQ(field->getText(), "world");
    EXPECT_EQ(field->getCursorPos(), 0);
    // Delete takes the character after the cursor, here the "w". BackSpace from the end takes the
    // one before it, the "d".
    tap(VrKey::Delete);
    EXPECT_EQ(field->getText(), "orld");
    tap(VrKey::End);
    tap(VrKey::BackSpace);
    EXPECT_EQ(field->getText(), "orl");
    chord({VrKey::Shift_L}, VrKey::Home);
    EXPECT_EQ(field->selectedText(), "orl");
    // A plain arrow key gives up the selection but leaves the text alone.
    tap(VrKey::Left);
    EXPECT_FALSE(field->hasSelection());

    chord({VrKey::Control_L}, 'a');
    EXPECT_EQ(field->selectedText(), "orl");
    chord({VrKey::Control_L}, 'c');
    EXPECT_EQ(readClipboard(), "orl");
    // Cutting empties the field, yet the cut text must still be there for other clients and for
    // the two pastes that follow.
    chord({VrKey::Control_L}, 'x');
    EXPECT_EQ(field->getText(), "");
    EXPECT_EQ(readClipboard(), "orl");
    chord({VrKey::Control_L}, 'v');
    chord({VrKey::Control_L}, 'v');
    EXPECT_EQ(field->getText(), "orlorl");
    EXPECT_EQ(bells(), 0);
    // Each accepted edit told the target.
    EXPECT_EQ(recorder.texts(MsgChanged).back(), "orlorl");
}

TEST_F(TextFieldTest, TextFromAnotherClientPastesIn)
{
    makeField(0);
    type("ab");
    // The cursor now stands at 1, between the two letters, so the paste has text on both sides.
    tap(VrKey::Left);
    writeClipboard("XY\nZ");
    // Four characters arrive and the line break is dropped. Three go in at 1, which puts the
    // cursor at 4, behind the pasted text.
    chord({VrKey::Control_L}, 'v');
    EXPECT_EQ(field->getText(), "aXYZb") << "a line break has no place in one line";
    EXPECT_EQ(field->getCursorPos(), 4);
    // Shift+Insert pastes from the same clipboard as Control+V, at the cursor the first paste left
    // behind.
    chord({VrKey::Shift_L}, VrKey::Insert);
    EXPECT_EQ(field->getText(), "aXYZXYZb");
}

TEST_F(TextFieldTest, ReadOnlyFieldBeepsOnEditsButCopies)
{
    makeField(TextFieldReadOnly);
    // Read-only stops the user's edits, not the program's: setText still changes the text.
    field->setText("fixed");
    // Three refused edits follow, one by typing and two by keys that delete, and each rings once.
    type("x");
    tap(VrKey::BackSpace);
    tap(VrKey::Delete);
    EXPECT_EQ(field->getText(), "fixed");
    EXPECT_EQ(bells(), 3);
    EXPECT_FALSE(field->isCaretShown());
    // Selecting and copying leave the text unchanged, so a read-only field still allows them.
    chord({VrKey::Control_L}, 'a');
    chord({VrKey::Control_L}, 'c');
    EXPECT_EQ(readClipboard(), "fixed");
}

TEST_F(TextFieldTest, PasswordCopiesStarsAndWritesNothing)
{
    makeField(TextFieldPassword);
    type("abc");
    // getText gives the program the real characters. What leaves through the selection or the
    // clipboard is one star for each of them.
    EXPECT_EQ(field->getText(), "abc");
    chord({VrKey::Control_L}, 'a');
    EXPECT_EQ(field->selectedText(), "***");
    // The primary selection is filled by selecting alone, before any copy, so it needs the stars
    // as well.
    EXPECT_EQ(readClipboard("primary"), "***");
    chord({VrKey::Control_L}, 'c');
    EXPECT_EQ(readClipboard(), "***");
    tap(VrKey::Home);
    chord({VrKey::Shift_L}, VrKey::Right);
    // The cut removes the real "a" from the text but hands out a single star.
    chord({VrKey::Control_L}, 'x');
    EXPECT_EQ(field->getText(), "bc");
    EXPECT_EQ(readClipboard(), "*");

    field->setTarget(nullptr);
    VrMemoryStream out;
    ASSERT_TRUE(out.open(VrStream::Saving));
    out.saveObject(field);
    // The bytes are copied while the stream is still open, because the search and the loading
    // stream use them after it is closed.
    const std::string bytes(reinterpret_cast<const char*>(out.data()), size_t(out.size()));
    out.close();
    // After the cut the text is "bc", so these are the characters that must not turn up in the
    // saved bytes.
    EXPECT_EQ(bytes.find("bc"), std::string::npos);
    VrMemoryStream in;
    ASSERT_TRUE(in.open(VrStream::Loading, bytes.data(), int64_t(bytes.size())));
    VrTextField* loaded = nullptr;
    // Loading creates a new field that belongs to the test, which is why it is deleted at the end.
    // Its text is empty since none was saved.
    in.loadObject(loaded);
    in.close();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getText(), "");
    delete loaded;
}

namespace {

// Watches the block of one string: when it is freed, whether its characters were cleared.
std::atomic<const char*> watched{nullptr};
// How many characters freeHook checks. These values are atomic because the hook runs on whichever
// thread frees a block.
std::atomic<int> watchedLength{0};
std::atomic<int> watchedFreed{0};
std::atomic<bool> watchedClear{false};

// Freed blocks that still held the watched piece of a password.
std::atomic<const char*> needle{nullptr};
std::atomic<int> leftovers{0};

// Does nothing: the hooks are installed as a pair, and this test cares about frees alone.
void noMallocHook(const volatile void*, size_t) {}

} // namespace

// Weak declarations let the program link without the sanitizer. The names then have a null
// address, which the test checks before it calls them.
extern "C" __attribute__((weak)) int __sanitizer_install_malloc_and_free_hooks(
    void (*mallocHook)(const volatile void*, size_t), void (*freeHook)(const volatile void*));
extern "C" __attribute__((weak)) size_t __sanitizer_get_allocated_size(const volatile void* block);

namespace {

// Sees each block just before it is released, while its bytes can still be read. It makes two
// checks: no block may hold the needle, and the watched string must be all zeros when its block
// goes.
void freeHook(const volatile void* block)
{
    const char* start = static_cast<const char*>(const_cast<const void*>(block));
    if (const char* piece = needle.load(); piece && start) {
        // A block has no terminator to stop at and may hold zeros in the middle, so the search
        // needs the block's size and works on raw bytes.
        size_t size = __sanitizer_get_allocated_size(block);
        if (memmem(start, size, piece, std::strlen(piece)))
            leftovers++;
    }
    const char* text = watched.load();
    // The characters of a string need not start its block. A block counts as the watched one if it
    // begins at the characters or up to 16 bytes before them.
    if (!text || !start || text < start || text > start + 16)
        return;
    bool clear = true;
    for (int i = 0; i < watchedLength.load(); i++)
        clear = clear && text[i] == 0;
    watchedClear = clear;
    watchedFreed++;
    // Disarmed after the first match. A later block at the same address would otherwise be counted
    // too, and the test expects exactly one.
    watched = nullptr;
}

} // namespace

TEST_F(TextFieldTest, PasswordIsClearedFromMemoryWhenTheFieldGoes)
{
    if (!__sanitizer_install_malloc_and_free_hooks || !__sanitizer_get_allocated_size)
        GTEST_SKIP() << "needs the address sanitizer's free hook";
    makeField(TextFieldPassword);
    // With text mode off the recorder keeps no copies of the password, whose release the hook
    // would count as leftovers.
    recorder.dataIsText = false;
    type("qzx");
    // From here on no freed block may hold the start of the password: not the old text, not a
    // refused or accepted proposal.
    needle = "qzx";
    __sanitizer_install_malloc_and_free_hooks(noMallocHook, freeHook);
    // The text runs through "qzxv", "qzxv7", "qzxv" and "wqzxv". Each holds the needle, so any old
    // block freed without being cleared is caught.
    type("v7");
    tap(VrKey::BackSpace);
    tap(VrKey::Home);
    type("w");
    // Selecting and copying take the text through the clipboard code, which must not leave the
    // real characters in a freed block either.
    chord({VrKey::Control_L}, 'a');
    chord({VrKey::Control_L}, 'c');
    tap(VrKey::End);
    ASSERT_EQ(field->getText(), "wqzxv");
    // The length of "wqzxv". It is set before the pointer, since the hook starts checking as soon
    // as watched is not null. The field must not be edited between here and the delete, or its
    // text could move to another block.
    watchedLength = 5;
    watched = field->getText().text();
    delete field;
    __sanitizer_install_malloc_and_free_hooks(nullptr, nullptr);
    needle = nullptr;
    EXPECT_EQ(leftovers.load(), 0);
    EXPECT_EQ(watchedFreed.load(), 1);
    EXPECT_TRUE(watchedClear.load());
}

TEST_F(TextFieldTest, EnterAndFocusLossTellTheTarget)
{
    makeField(0);
    type("ok");
    tap(VrKey::Return);
    EXPECT_EQ(recorder.texts(MsgCommand), std::vector<std::string>{"ok"});
    tap(VrKey::Return);
    EXPECT_EQ(recorder.count(MsgCommand), 2) << "Enter sends even without a change";
    // This edit has not been sent yet, so losing the focus sends it. The cursor was still at the
    // end, which gives "okk".
    type("k");
    field->killFocus();
    EXPECT_EQ(recorder.texts(MsgCommand).back(), "okk");
    EXPECT_FALSE(field->isCaretShown());
    EXPECT_FALSE(loop->hasTimeout(field, VrTextField::IdBlink));
    // Gaining and losing the focus without an edit sends nothing. The count stays at 3: two from
    // Enter and one from the earlier focus loss.
    field->setFocus();
    field->killFocus();
    EXPECT_EQ(recorder.count(MsgCommand), 3) << "no change, no command on focus loss";
}

TEST_F(TextFieldTest, LongTextScrollsToKeepTheCursorInView)
{
    // The field is 60 wide, far too narrow for 26 letters, so it has to scroll while they are
    // typed.
    makeField(0, 5, 60);
    type("abcdefghijklmnopqrstuvwxyz");
    // Text is visible between these two edges, each of them the border plus the padding away from
    // the side of the field.
    const int32_t left = field->getBorderWidth() + field->getPadLeft();
    const int32_t right = field->getWidth() - field->getBorderWidth() - field->getPadRight();
    // The shift is added to the text's position: it is negative when the text has moved left, and
    // 0 when the first character is at the left edge.
    EXPECT_LT(field->getShift(), 0);
    EXPECT_LE(field->indexToX(field->getCursorPos()), right);
    EXPECT_GE(field->indexToX(field->getCursorPos()), left);
    // One pixel right of the end must map back to index 26, so the two conversions agree while the
    // text is scrolled.
    EXPECT_EQ(field->xToIndex(field->indexToX(26) + 1), 26);
    tap(VrKey::Home);
    EXPECT_EQ(field->getShift(), 0);
    EXPECT_EQ(field->indexToX(0), left);
    EXPECT_EQ(field->xToIndex(left), 0);
}

// Works without keys or focus: messages go straight to handle, the way a menu or button would send
// them. The field has no target, and its answers go to the asker that is passed as the sender.
TEST_F(SpinnerTest, CommandUpdatesAnswerWithTheFieldsState)
{
    VrTestRecorder asker;
    VrTopWindow* top = shell(200, 60);
    auto* field = new VrTextField(top, 10, nullptr, 0, Placed, 0, 0, 100, 20, 0, 0, 0, 0);
    realize(top);
    // Forgets earlier answers, asks about one command and returns the ids of the replies in the
    // order they came. That order is part of what is compared.
    auto answers = [&](uint16_t id) {
        asker.got.clear();
        field->handle(&asker, vrSelector(MsgUpdate, id), nullptr);
        std::vector<uint16_t> ids;
        for (const VrTestRecorder::Entry& entry : asker.got)
            ids.push_back(vrSelectorId(entry.selector));
        return ids;
    };
    using Ids = std::vector<uint16_t>;
    // An empty field has nothing to select or copy, so both commands are greyed out.
    EXPECT_EQ(answers(VrTextField::IdSelectAll), Ids{VrWindow::IdDisable});
    EXPECT_EQ(answers(VrTextField::IdCopySel), Ids{VrWindow::IdDisable});
    field->setText("abc");
    EXPECT_EQ(answers(VrTextField::IdSelectAll), Ids{VrWindow::IdEnable});
    field->handle(nullptr, vrSelector(MsgCommand, VrTextField::IdSelectAll), nullptr);
    for (uint16_t id : {VrTextField::IdCutSel, VrTextField::IdCopySel, VrTextField::IdDeleteSel})
        EXPECT_EQ(answers(id), Ids{VrWindow::IdEnable}) << id;
    // A toggle answers three times: its check mark first, then that it is shown, then that it is
    // enabled.
    EXPECT_EQ(answers(VrTextField::IdToggleEditable), (Ids{VrWindow::IdCheck, VrWindow::IdShow, VrWindow::IdEnable}));
    EXPECT_EQ(answers(VrTextField::IdToggleOverstrike),
              (Ids{VrWindow::IdUncheck, VrWindow::IdShow, VrWindow::IdEnable}));
    field->handle(nullptr, vrSelector(MsgCommand, VrTextField::IdToggleEditable), nullptr);
    EXPECT_FALSE(field->isEditable());
    EXPECT_EQ(answers(VrTextField::IdToggleEditable).front(), VrWindow::IdUncheck);

    // The editing commands, as a menu would send them.
    field->handle(nullptr, vrSelector(MsgCommand, VrTextField::IdToggleEditable), nullptr);
    field->handle(nullptr, vrSelector(MsgCommand, VrTextField::IdCursorEnd), nullptr);
    field->handle(nullptr, vrSelector(MsgCommand, VrTextField::IdDeselectAll), nullptr);
    EXPECT_EQ(answers(VrTextField::IdCopySel), Ids{VrWindow::IdDisable});
    // The cursor is at 3 with nothing selected, so the string goes in at the end. The cast is
    // needed because handle takes its data as a plain void pointer.
    field->handle(nullptr, vrSelector(MsgCommand, VrTextField::IdInsertString), const_cast<char*>(" de"));
    EXPECT_EQ(field->getText(), "abc de");
    // From 6 the cursor goes back to the start of "de", at 4.
    field->handle(nullptr, vrSelector(MsgCommand, VrTextField::IdCursorWordStart), nullptr);
    EXPECT_EQ(field->getCursorPos(), 4);
    // "XY" replaces "de", and the "Z" that finds nothing to replace makes the text longer.
    field->handle(nullptr, vrSelector(MsgCommand, VrTextField::IdOverstString), const_cast<char*>("XYZ"));
    EXPECT_EQ(field->getText(), "abc XYZ");
    field->handle(nullptr, vrSelector(MsgCommand, VrTextField::IdCursorHome), nullptr);
    field->handle(nullptr, vrSelector(MsgCommand, VrTextField::IdDelete), nullptr);
    EXPECT_EQ(field->getText(), "bc XYZ");
    field->handle(nullptr, vrSelector(MsgCommand, VrTextField::IdDeleteAll), nullptr);
    EXPECT_EQ(field->getText(), "");
}

// These are static functions, so no window or server is needed.
TEST(TextFieldNumbers, IntegerAndRealFormsAndSaturatingParse)
{
    struct Case {
        const char* text;
        bool integer;
        bool real;
    };
    // Beginnings of numbers pass, since a field checks its text at each key: "-" may become "-5"
    // and "1e" may become "1e5". White space may surround a number but not split it.
    const Case cases[] = {
        {"", true, true},        {"-", true, true},          {" +12 ", true, true},  {"12a", false, false},
        {"1 2", false, false},   {"- 1", false, false},      {"3.25", false, true},  {"-.5e-3", false, true},
        {"1e", false, true},     {"1.2.3", false, false},    {"\xe9", false, false}, {"12 ", true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VrTextField::isIntegerText(c.text), c.integer) << '"' << c.text << '"';
        EXPECT_EQ(VrTextField::isRealText(c.text), c.real) << '"' << c.text << '"';
    }
    EXPECT_EQ(VrTextField::parseInteger(""), 0);
    EXPECT_EQ(VrTextField::parseInteger("-"), 0);
    EXPECT_EQ(VrTextField::parseInteger(" 42 "), 42);
    // Too large a value stops at the limit instead of wrapping. The next line goes beyond 64 bits
    // as well, so a parse through a wider type alone would not be enough.
    EXPECT_EQ(VrTextField::parseInteger("99999999999"), INT32_MAX);
    EXPECT_EQ(VrTextField::parseInteger("-99999999999999999999999"), INT32_MIN);
    EXPECT_EQ(VrTextField::parseInteger("2147483647"), INT32_MAX);
    EXPECT_EQ(VrTextField::parseInteger("-2147483648"), INT32_MIN);
    // The same digits that saturate in 32 bits fit here and come back unchanged.
    EXPECT_EQ(VrTextField::parseLongInteger("99999999999"), 99999999999LL);
    EXPECT_EQ(VrTextField::parseLongInteger("-"), 0);
    EXPECT_EQ(VrTextField::parseLongInteger("99999999999999999999999"), INT64_MAX);
    EXPECT_EQ(VrTextField::parseLongInteger("-99999999999999999999999"), INT64_MIN);
    EXPECT_EQ(VrTextField::parseLongInteger("-9223372036854775808"), INT64_MIN);
    // This is the largest unsigned 64-bit value, so it must come through exactly and not merely by
    // saturating.
    EXPECT_EQ(VrTextField::parseUnsignedLongInteger(" 18446744073709551615 "), UINT64_MAX);
    EXPECT_EQ(VrTextField::parseUnsignedLongInteger("99999999999999999999999"), UINT64_MAX);
    EXPECT_EQ(VrTextField::parseUnsignedLongInteger("+7"), 7u);
    // A negative number gives 0 and does not wrap round to a huge value.
    EXPECT_EQ(VrTextField::parseUnsignedLongInteger("-7"), 0u);
    EXPECT_EQ(VrTextField::parseUnsignedLongInteger("-"), 0u);
    EXPECT_EQ(VrTextField::parseUnsignedLongInteger(""), 0u);
}

TEST_F(TextFieldTest, MouseSelectsAndTheMiddleButtonPastesThePrimarySelection)
{
    makeField(0);
    type("one two");
    const int32_t y = field->getHeight() / 2;
    // A drag from the start of "two" to the end selects it.
    moveTo(field, field->indexToX(4) + 1, y);
    // The press is one pixel right of index 4, which still counts as 4. The release lies past
    // index 7, the end of the text.
    button(true);
    moveTo(field, field->indexToX(7) + 2, y);
    button(false);
    EXPECT_EQ(field->selectedText(), "two");
    EXPECT_EQ(readClipboard("primary"), "two");
    // A double click selects everything.
    moveTo(field, field->indexToX(1), y);
    button(true);
    button(false);
    button(true);
    button(false);
    EXPECT_EQ(field->selectedText(), "one two");

    writeClipboard("+", "primary");
    EXPECT_FALSE(field->hasSelection()) << "another client took the selection";
    // Index 3 is just before the space. The middle click moves the cursor there first and then
    // pastes, so the "+" lands behind "one".
    moveTo(field, field->indexToX(3) + 1, y);
    button(true, 2);
    button(false, 2);
    EXPECT_EQ(field->getText(), "one+ two");
}

TEST_F(TextFieldTest, CaretBlinksWhileFocused)
{
    makeField(0);
    ASSERT_TRUE(field->isCaretShown());
    ASSERT_TRUE(loop->hasTimeout(field, VrTextField::IdBlink));
    EXPECT_EQ(app->getBlinkSpeed(), 500u);
    // The caret starts out shown, so it has to be seen going off before coming back on. Each wait
    // allows twice the blink speed.
    EXPECT_TRUE(pumpUntil([&] { return !field->isCaretShown(); }, 1000));
    EXPECT_TRUE(pumpUntil([&] { return field->isCaretShown(); }, 1000));
    field->killFocus();
    EXPECT_FALSE(field->isCaretShown());
    EXPECT_FALSE(loop->hasTimeout(field, VrTextField::IdBlink));
}

TEST_F(TextFieldTest, OverstrikeReplacesAndLimitedFieldsStopAtTheirColumns)
{
    // The limit is the number of columns, here 4, so a fifth character is refused with a bell.
    makeField(TextFieldLimited, 4);
    type("abcd");
    type("e");
    EXPECT_EQ(field->getText(), "abcd");
    EXPECT_EQ(bells(), 1);
    tap(VrKey::Home);
    tap(VrKey::Insert);
    EXPECT_TRUE(field->isOverstrike());
    // Replacing "a" and "b" keeps the length at 4, so overstrike still works in a full field.
    type("xy");
    EXPECT_EQ(field->getText(), "xycd");
    tap(VrKey::Insert);
    type("z");
    EXPECT_EQ(field->getText(), "xycd") << "inserting would pass the limit";
    // The count was reset after the "e", so this bell is for the "z" alone and the overstrikes
    // rang none.
    EXPECT_EQ(bells(), 1);
}

TEST_F(SpinnerTest, RealFieldShowsAndReadsNumbers)
{
    VrTopWindow* top = shell(200, 60);
    auto* field = new VrTextField(top, 10, nullptr, 0, TextFieldReal, 0, 0, 0, 0, 0, 0, 0, 0);
    struct Case {
        double value;
        const char* shown;
    };
    // Numbers are shown with six significant digits and a capital E, so -1234567 is rounded to
    // -1.23457E+06.
    for (const Case& c : {Case{2.5, "2.5"}, Case{1e-7, "1E-07"}, Case{-1234567.0, "-1.23457E+06"}}) {
        double value = c.value;
        field->handle(nullptr, vrSelector(MsgCommand, VrWindow::IdSetRealValue), &value);
        EXPECT_EQ(field->getText(), c.shown);
    }
    field->setText("-0.125e1");
    double read = 0;
    field->handle(nullptr, vrSelector(MsgCommand, VrWindow::IdGetRealValue), &read);
    // -1.25 has an exact binary form, so comparing with equality is fine here.
    EXPECT_EQ(read, -1.25);
    int32_t number = 7;
    field->handle(nullptr, vrSelector(MsgCommand, VrWindow::IdSetIntValue), &number);
    EXPECT_EQ(field->getText(), "7");
}

TEST_F(TextFieldTest, SelectionShowsInTheSelectionColoursWhileFocused)
{
    makeField(0);
    // Spaces draw no strokes, so a pixel inside the selection shows its background and never part
    // of a letter.
    type("      ");
    chord({VrKey::Shift_L}, VrKey::Home);
    ASSERT_TRUE(field->hasSelection());
    const int32_t y = field->getHeight() / 2;
    // Halfway between the two ends of the selected text, well away from the caret.
    const int32_t inside = (field->indexToX(0) + field->indexToX(6)) / 2;
    // Drawing has to finish before the pixels are read, here and again after the focus has gone.
    settle();
    VrTestPixels focused = read(field);
    EXPECT_EQ(focused.at(inside, y), app->getSelBackColor());
    // Ten pixels from the right edge lies past the six spaces, where the normal background must
    // remain.
    EXPECT_EQ(focused.at(field->getWidth() - 10, y), app->getBackColor());
    field->killFocus();
    // Losing the focus keeps the selection and changes just its colour.
    ASSERT_TRUE(field->hasSelection());
    settle();
    EXPECT_EQ(read(field).at(inside, y), app->getBaseColor());
}
