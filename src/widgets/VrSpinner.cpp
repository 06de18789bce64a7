// VrSpinner: the text field and the two arrows, the clamped or cyclic 64-bit stepping, the
// messages between the children and the spinner, and the value commands.
#include "VrSpinner.h"

#include "VrApp.h"
#include "VrArrowButton.h"
#include "VrEventRecord.h"
#include "VrKeys.h"
#include "VrLabel.h"
#include "VrLoadCheck.h"
#include "VrOutput.h"
#include "VrStream.h"
#include "VrTextField.h"

#include <algorithm>
#include <climits>

// Couples a text field and two arrow buttons to one 32-bit value kept between a minimum and a
// maximum. The children send their messages to the spinner, which steps the value or parses the
// text and then informs its own target, with the value in the data pointer. Text and value may
// differ while the user types: onChangedEntry takes over the clamped number, and onCmdEntry brings
// the text back into line. The value commands go through setValue, which does not inform the
// target.
VR_MESSAGE_MAP(VrSpinner) = {
    VR_MAP(MsgCommand, VrSpinner::IdSpinIncrement, &VrSpinner::onCmdIncrement),
    VR_MAP(MsgCommand, VrSpinner::IdSpinDecrement, &VrSpinner::onCmdDecrement),
    VR_MAP(MsgUpdate, VrSpinner::IdSpinIncrement, &VrSpinner::onUpdIncrement),
    VR_MAP(MsgUpdate, VrSpinner::IdSpinDecrement, &VrSpinner::onUpdDecrement),
    VR_MAP(MsgChanged, VrSpinner::IdSpinEntry, &VrSpinner::onChangedEntry),
    VR_MAP(MsgCommand, VrSpinner::IdSpinEntry, &VrSpinner::onCmdEntry),
    VR_MAP(MsgMouseWheel, VrSpinner::IdSpinEntry, &VrSpinner::onWheelEntry),
    VR_MAP(MsgKeyPress, 0, &VrSpinner::onKeyPress),
    VR_MAP(MsgKeyRelease, 0, &VrSpinner::onKeyRelease),
    VR_MAP(MsgFocusSelf, 0, &VrSpinner::onFocusSelf),
    VR_MAP(MsgCommand, VrWindow::IdSetValue, &VrSpinner::onCmdSetValue),
    VR_MAP(MsgCommand, VrWindow::IdSetIntValue, &VrSpinner::onCmdSetIntValue),
    VR_MAP(MsgCommand, VrWindow::IdGetIntValue, &VrSpinner::onCmdGetIntValue),
    VR_MAP(MsgCommand, VrWindow::IdSetLongValue, &VrSpinner::onCmdSetLongValue),
    VR_MAP(MsgCommand, VrWindow::IdGetLongValue, &VrSpinner::onCmdGetLongValue),
    VR_MAP(MsgCommand, VrWindow::IdSetULongValue, &VrSpinner::onCmdSetULongValue),
    VR_MAP(MsgCommand, VrWindow::IdGetULongValue, &VrSpinner::onCmdGetULongValue),
    VR_MAP(MsgCommand, VrWindow::IdSetIntRange, &VrSpinner::onCmdSetIntRange),
    VR_MAP(MsgCommand, VrWindow::IdGetIntRange, &VrSpinner::onCmdGetIntRange),
};

VR_IMPLEMENT_MAP(VrSpinner, VrPacker)

namespace {

constexpr uint32_t FieldOptions = uint32_t(JustifyRight) | TextFieldInteger;
constexpr uint32_t UpOptions = uint32_t(FrameThickRaised) | ArrowUp | ArrowRepeat;
constexpr uint32_t DownOptions = uint32_t(FrameThickRaised) | ArrowDown | ArrowRepeat;

// Matches a key of the main block or its keypad twin; without an event there is no match.
bool isKey(const void* data, uint32_t main, uint32_t keypad)
{
    const auto* event = static_cast<const VrEventRecord*>(data);
    return event && (uint32_t(event->code) == main || uint32_t(event->code) == keypad);
}

} // namespace

VrSpinner::VrSpinner() = default;

VrSpinner::VrSpinner(VrWindow* parent, int32_t columns, VrObject* tgt, uint16_t selector, uint32_t opts, int32_t x,
                     int32_t y, int32_t w, int32_t h, int32_t pl, int32_t pr, int32_t pt, int32_t pb)
    : VrPacker(parent, opts, x, y, w, h, 0, 0, 0, 0, 0, 0)
{
    target = tgt;
    message = selector;
    // The children get the spinner as their target, so their messages come back under the IdSpin
    // identifiers that the message map lists.
    textField = new VrTextField(this, columns, this, IdSpinEntry, FieldOptions, 0, 0, 0, 0, pl, pr, pt, pb);
    upArrow = new VrArrowButton(this, this, IdSpinIncrement, UpOptions, 0, 0, 0, 0, 0, 0, 0, 0);
    downArrow = new VrArrowButton(this, this, IdSpinDecrement, DownOptions, 0, 0, 0, 0, 0, 0, 0, 0);
    // Without text the field would still show as a speck where it was made.
    if (opts & SpinNoText)
        textField->hide();
    minimum = (opts & SpinNoMin) ? INT32_MIN : 0;
    maximum = (opts & SpinNoMax) ? INT32_MAX : 100;
    textField->setText("0");
}

VrSpinner::~VrSpinner() = default;

int32_t VrSpinner::getDefaultWidth()
{
    int32_t w = ArrowWidth + 2 * borderWidth;
    if (!(options & SpinNoText) && textField)
        w += textField->getDefaultWidth();
    return w;
}

int32_t VrSpinner::getDefaultHeight()
{
    return (textField ? textField->getDefaultHeight() : 0) + 2 * borderWidth;
}

void VrSpinner::layout()
{
    const int32_t b = borderWidth;
    const int32_t inner = width - 2 * b;
    // The lower arrow is placed from the bottom edge, so an odd inner height leaves its spare
    // pixel between the two: 25 pixels give two arrows of 12 and a gap of 1.
    const int32_t half = (height - 2 * b) / 2;
    if (upArrow && downArrow && textField) {
        if (options & SpinNoText) {
            upArrow->position(b, b, inner, half);
            downArrow->position(b, height - b - half, inner, half);
        } else {
            textField->position(b, b, inner - ArrowWidth, height - 2 * b);
            upArrow->position(b + inner - ArrowWidth, b, ArrowWidth, half);
            downArrow->position(b + inner - ArrowWidth, height - b - half, ArrowWidth, half);
        }
    }
    state &= ~FlagDirty;
}

void VrSpinner::enable()
{
    if (isEnabled())
        return;
    VrPacker::enable();
    // The children are windows of their own, so they are switched along with the spinner. The
    // pointers can be null, as after forgetLoadedLinks.
    for (VrWindow* child : {static_cast<VrWindow*>(textField), static_cast<VrWindow*>(upArrow),
                            static_cast<VrWindow*>(downArrow)})
        if (child)
            child->enable();
    update();
}

void VrSpinner::disable()
{
    if (!isEnabled())
        return;
    VrPacker::disable();
    for (VrWindow* child : {static_cast<VrWindow*>(textField), static_cast<VrWindow*>(upArrow),
                            static_cast<VrWindow*>(downArrow)})
        if (child)
            child->disable();
    update();
}

// Sets text and value together without telling the target. The comparison comes after the
// clamping: in a range of 0 to 100, 150 becomes 100, and nothing is done if the spinner already
// stands there.
void VrSpinner::setValue(int32_t v)
{
    v = std::clamp(v, minimum, maximum);
    if (v == value)
        return;
    if (textField)
        textField->setText(VrStringVal(v));
    value = v;
}

void VrSpinner::setRange(int32_t lo, int32_t hi)
{
    if (lo > hi)
        fatalError("%s::setRange: trying to set negative range.\n", className());
    if (lo == minimum && hi == maximum)
        return;
    minimum = lo;
    maximum = hi;
    // The old value may lie outside the new limits; setValue clamps it and corrects the text.
    setValue(value);
}

void VrSpinner::getRange(int32_t& lo, int32_t& hi) const
{
    lo = minimum;
    hi = maximum;
}

void VrSpinner::setCyclic(bool cyclic)
{
    if (cyclic)
        options |= SpinCyclic;
    else
        options &= ~SpinCyclic;
}

// Works in 64 bits, because the span of a full 32-bit range and the sum of value and step do not
// fit into 32. A cyclic range of 0 to 9 has a span of 10: from 7, a step of 5 gives 12 % 10 = 2,
// and a step of -9 gives -2, which the added span turns into 8. Without SpinCyclic the sum is
// clamped, so 98 plus 5 stops at 100. A range of a single value cannot be stepped.
void VrSpinner::stepBy(int64_t step)
{
    if (minimum >= maximum)
        return;
    const int64_t lo = minimum;
    const int64_t hi = maximum;
    if (options & SpinCyclic) {
        // Floor modulo: a step wider than the range still comes round inside it.
        const int64_t span = hi - lo + 1;
        int64_t offset = (int64_t(value) - lo + step) % span;
        if (offset < 0)
            offset += span;
        setValue(int32_t(lo + offset));
    } else {
        setValue(int32_t(std::clamp(int64_t(value) + step, lo, hi)));
    }
}

void VrSpinner::increment()
{
    stepBy(incrementStep);
}

void VrSpinner::decrement()
{
    // Widened before the sign is changed, since the negative of INT32_MIN does not fit into 32
    // bits.
    stepBy(-int64_t(incrementStep));
}

// A read-only field also blocks the arrows, the wheel and the Up and Down keys, which ask here
// first; setValue does not.
bool VrSpinner::editable() const
{
    return textField && textField->isEditable();
}

void VrSpinner::tellTarget(uint16_t type)
{
    if (target)
        target->handleGuarded(this, vrSelector(type, message), reinterpret_cast<void*>(intptr_t(value)));
}

int32_t VrSpinner::onCmdIncrement(VrObject*, VrSelector, void*)
{
    if (!isEnabled() || !editable())
        return 0;
    increment();
    // Sent even if the value stood at its limit and did not move.
    tellTarget(MsgCommand);
    return 1;
}

int32_t VrSpinner::onCmdDecrement(VrObject*, VrSelector, void*)
{
    if (!isEnabled() || !editable())
        return 0;
    decrement();
    tellTarget(MsgCommand);
    return 1;
}

int32_t VrSpinner::onUpdIncrement(VrObject* sender, VrSelector, void*)
{
    // The sender is the arrow asking for its state. It is turned off at the limit, except in a
    // cyclic spinner, where a step comes round to the other end.
    const bool can = isEnabled() && ((options & SpinCyclic) || value < maximum);
    if (sender)
        sender->handleGuarded(this, vrSelector(MsgCommand, can ? VrWindow::IdEnable : VrWindow::IdDisable), nullptr);
    return 1;
}

int32_t VrSpinner::onUpdDecrement(VrObject* sender, VrSelector, void*)
{
    const bool can = isEnabled() && ((options & SpinCyclic) || value > minimum);
    if (sender)
        sender->handleGuarded(this, vrSelector(MsgCommand, can ? VrWindow::IdEnable : VrWindow::IdDisable), nullptr);
    return 1;
}

int32_t VrSpinner::onChangedEntry(VrObject*, VrSelector, void*)
{
    // The text may show more than the range while the user types; only the value is clamped.
    const int32_t typed = std::clamp(VrTextField::parseInteger(textField->getText().text()), minimum, maximum);
    // With a maximum of 100, typing 250 makes the value 100; a further digit leaves it there and
    // sends no message.
    if (typed != value) {
        value = typed;
        tellTarget(MsgChanged);
    }
    return 1;
}

// Enter, or the focus leaving after an edit: the field shows the clamped value before the
// target, which may take its time, hears of it, and a number outside the range rings the bell.
int32_t VrSpinner::onCmdEntry(VrObject*, VrSelector, void*)
{
    // Read before the text is replaced, and in 64 bits: 5000000000 cut down to INT32_MAX could
    // equal the maximum, and the bell would stay silent.
    const int64_t typed = VrTextField::parseLongInteger(textField->getText().text());
    textField->setText(VrStringVal(value));
    textField->repaint();
    // Sets the arrows now instead of waiting for their next update message, which may come late if
    // the target is slow.
    showArrowLimits();
    if (typed < minimum || typed > maximum)
        app->beep();
    tellTarget(MsgCommand);
    return 1;
}

void VrSpinner::showArrowLimits()
{
    // In a disabled spinner the arrows must stay disabled, whatever the value.
    if (!isEnabled() || !upArrow || !downArrow)
        return;
    const bool cyclic = (options & SpinCyclic) != 0;
    if (cyclic || value < maximum)
        upArrow->enable();
    else
        upArrow->disable();
    if (cyclic || value > minimum)
        downArrow->enable();
    else
        downArrow->disable();
}

int32_t VrSpinner::onWheelEntry(VrObject*, VrSelector, void* data)
{
    if (!isEnabled() || !editable())
        return 0;
    const auto* event = static_cast<const VrEventRecord*>(data);
    // One event makes one step, however large the turn; only the sign of the code counts.
    if (event && event->code > 0)
        increment();
    else
        decrement();
    tellTarget(MsgCommand);
    return 1;
}

int32_t VrSpinner::onKeyPress(VrObject* sender, VrSelector selector, void* data)
{
    if (!isEnabled())
        return 0;
    // The target has the first say. After it, Up and Down belong to the spinner, and other keys go
    // on to the field with sender and selector unchanged.
    if (target && target->handleGuarded(this, vrSelector(MsgKeyPress, message), data))
        return 1;
    const bool up = isKey(data, VrKey::Up, VrKey::KP_Up);
    const bool down = isKey(data, VrKey::Down, VrKey::KP_Down);
    if (up || down) {
        if (!editable()) {
            app->beep();
            return 1;
        }
        if (up)
            increment();
        else
            decrement();
        tellTarget(MsgCommand);
        return 1;
    }
    return textField ? textField->handle(sender, selector, data) : 0;
}

int32_t VrSpinner::onKeyRelease(VrObject* sender, VrSelector selector, void* data)
{
    if (!isEnabled())
        return 0;
    if (target && target->handleGuarded(this, vrSelector(MsgKeyRelease, message), data))
        return 1;
    // The presses of these keys were used by the spinner, so the field does not see their releases
    // either.
    if (isKey(data, VrKey::Up, VrKey::KP_Up) || isKey(data, VrKey::Down, VrKey::KP_Down))
        return 1;
    return textField ? textField->handle(sender, selector, data) : 0;
}

int32_t VrSpinner::onFocusSelf(VrObject* sender, VrSelector selector, void* data)
{
    // The spinner has no text of its own to edit, so a request for the focus is handed to the
    // field.
    return textField ? textField->handle(sender, selector, data) : 0;
}

int32_t VrSpinner::onCmdSetValue(VrObject*, VrSelector, void* data)
{
    setValue(int32_t(reinterpret_cast<intptr_t>(data)));
    return 1;
}

int32_t VrSpinner::onCmdSetIntValue(VrObject*, VrSelector, void* data)
{
    if (data)
        setValue(*static_cast<const int32_t*>(data));
    return 1;
}

int32_t VrSpinner::onCmdGetIntValue(VrObject*, VrSelector, void* data)
{
    if (data)
        *static_cast<int32_t*>(data) = value;
    return 1;
}

// The spinner holds 32 bits: a wider value shows as the nearest end of the range.
int32_t VrSpinner::onCmdSetLongValue(VrObject*, VrSelector, void* data)
{
    if (data)
        setValue(int32_t(std::clamp<int64_t>(*static_cast<const int64_t*>(data), minimum, maximum)));
    return 1;
}

int32_t VrSpinner::onCmdGetLongValue(VrObject*, VrSelector, void* data)
{
    if (data)
        *static_cast<int64_t*>(data) = value;
    return 1;
}

int32_t VrSpinner::onCmdSetULongValue(VrObject*, VrSelector, void* data)
{
    // Compared as unsigned first: a value above INT32_MAX would turn negative or wrap if it were
    // converted directly. setValue then applies the range.
    if (data)
        setValue(int32_t(std::min<uint64_t>(*static_cast<const uint64_t*>(data), INT32_MAX)));
    return 1;
}

// An unsigned variable takes a negative value as 0.
int32_t VrSpinner::onCmdGetULongValue(VrObject*, VrSelector, void* data)
{
    if (data)
        *static_cast<uint64_t*>(data) = uint64_t(std::max(value, 0));
    return 1;
}

int32_t VrSpinner::onCmdSetIntRange(VrObject*, VrSelector, void* data)
{
    if (data) {
        const auto* range = static_cast<const int32_t*>(data);
        setRange(range[0], range[1]);
    }
    return 1;
}

int32_t VrSpinner::onCmdGetIntRange(VrObject*, VrSelector, void* data)
{
    if (data) {
        auto* range = static_cast<int32_t*>(data);
        range[0] = minimum;
        range[1] = maximum;
    }
    return 1;
}

// load reads the children and the numbers in this same order, so the two have to be changed
// together.
void VrSpinner::save(VrStream& stream) const
{
    VrPacker::save(stream);
    stream.saveObject(textField);
    stream.saveObject(upArrow);
    stream.saveObject(downArrow);
    stream << minimum << maximum << incrementStep << value;
}

void VrSpinner::load(VrStream& stream)
{
    VrPacker::load(stream);
    stream.loadObject(textField);
    stream.loadObject(upArrow);
    stream.loadObject(downArrow);
    stream >> minimum >> maximum >> incrementStep >> value;
    // Streamed numbers need not keep minimum <= value <= maximum. The limits are put in order
    // first, because std::clamp requires its lower bound not to exceed the upper one.
    if (minimum > maximum)
        std::swap(minimum, maximum);
    value = std::clamp(value, minimum, maximum);
}

// The field and the arrows a spinner works through are its own children.
void VrSpinner::checkLoaded(const VrLoadCheck& check) const
{
    VrPacker::checkLoaded(check);
    for (const VrWindow* part : {static_cast<const VrWindow*>(textField), static_cast<const VrWindow*>(upArrow),
                                 static_cast<const VrWindow*>(downArrow)})
        if (part && part->getParent() != this)
            VrLoadCheck::refuse(__FILE__, __LINE__, className());
}

// Drops the pointers to the children without deleting them; much of the code above tests them for
// null before use.
void VrSpinner::forgetLoadedLinks(const VrLoadCheck& check)
{
    VrPacker::forgetLoadedLinks(check);
    textField = nullptr;
    upArrow = downArrow = nullptr;
}
