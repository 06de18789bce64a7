// VrDataTarget: pushing a variable of any of the bound types into a widget, pulling the
// widget's value back, option values, and the forwarding to the target and the callbacks.
#include "VrDataTarget.h"

#include "VrString.h"
#include "VrWindow.h"

#include <climits>
#include <cmath>

// Keeps a program variable and the widgets showing it in step, through an untyped pointer and a
// type tag. On an update message the sender is told to take the variable's value; on a command or
// change the sender's value is fetched into the variable, and notify then tells the target and the
// callbacks. The option ids treat the variable as a number with a widget per value: a command
// stores that value, an update checks or unchecks the widget. The variable belongs to the caller
// and must outlive the connection.
VR_MESSAGE_MAP(VrDataTarget) = {
    VR_MAP(MsgCommand, VrDataTarget::IdValue, &VrDataTarget::onCmdValue),
    VR_MAP(MsgChanged, VrDataTarget::IdValue, &VrDataTarget::onCmdValue),
    VR_MAP(MsgUpdate, VrDataTarget::IdValue, &VrDataTarget::onUpdValue),
    VR_MAP_RANGE(MsgCommand, 1, VrDataTarget::IdOptionLast, &VrDataTarget::onCmdOption),
    VR_MAP_RANGE(MsgUpdate, 1, VrDataTarget::IdOptionLast, &VrDataTarget::onUpdOption),
};

VR_IMPLEMENT_MAP(VrDataTarget, VrObject)

namespace {

// Performs no check: the tag must name the variable's real type, which is why accesses sit under
// the case for their tag.
template <typename T>
T& as(void* data)
{
    return *static_cast<T*>(data);
}

// The low 32 bits, as the widgets' integer commands carry them.
int32_t low32(uint64_t value)
{
    // 0x100000005 gives 5, and 0xFFFFFFFF gives -1.
    return int32_t(uint32_t(value));
}

// A nonzero result means that the widget handled the request; the 64-bit cases rely on it to
// choose their fallback. Without a sender the result is 0.
int32_t ask(VrObject* widget, VrObject* self, uint16_t id, void* data)
{
    return widget ? widget->handleGuarded(self, vrSelector(MsgCommand, id), data) : 0;
}

} // namespace

VrDataTarget::VrDataTarget()
{
    callbacks.setAutoDelete(true);
}

// Generates a constructor per bound type, so overload resolution picks the tag that fits the
// variable. What is stored is the variable's address.
#define VR_DATA_TARGET_CONSTRUCTOR(Type, tag)                                                      \
    VrDataTarget::VrDataTarget(Type& variable, VrObject* tgt, uint16_t selector)                   \
        : target(tgt), data(&variable), message(selector), type(tag)                               \
    {                                                                                              \
        callbacks.setAutoDelete(true);                                                             \
    }

VR_DATA_TARGET_CONSTRUCTOR(signed char, DataChar)
VR_DATA_TARGET_CONSTRUCTOR(unsigned char, DataUChar)
VR_DATA_TARGET_CONSTRUCTOR(int16_t, DataShort)
VR_DATA_TARGET_CONSTRUCTOR(uint16_t, DataUShort)
VR_DATA_TARGET_CONSTRUCTOR(int32_t, DataInt)
VR_DATA_TARGET_CONSTRUCTOR(uint32_t, DataUInt)
VR_DATA_TARGET_CONSTRUCTOR(int64_t, DataLong)
VR_DATA_TARGET_CONSTRUCTOR(uint64_t, DataULong)
VR_DATA_TARGET_CONSTRUCTOR(float, DataFloat)
VR_DATA_TARGET_CONSTRUCTOR(double, DataDouble)
VR_DATA_TARGET_CONSTRUCTOR(VrString, DataString)

#undef VR_DATA_TARGET_CONSTRUCTOR

VrDataTarget::~VrDataTarget() = default;

// Keeps pointer and tag in step: a null variable turns the type into DataVoid, and DataVoid drops
// the pointer.
void VrDataTarget::connect(DataType newType, void* variable)
{
    type = variable ? newType : DataVoid;
    data = type == DataVoid ? nullptr : variable;
}

void VrDataTarget::addCallback(std::function<void()> call)
{
    callbacks.append(new BoundFunctorV(std::move(call)));
}

void VrDataTarget::notify(uint16_t messageType)
{
    if (target)
        target->handleGuarded(this, vrSelector(messageType, message), data);
    // The size is read anew on each turn, so a callback added by another callback runs in the same
    // pass.
    for (int i = 0; i < callbacks.size(); i++) {
        const BoundFunctorV* call = callbacks.at(i);
        if (!call)
            break;
        (*call)();
    }
}

// Narrow integers are widened into i and sent at the end, because IdSetIntValue is given the
// address of a full int32_t: the byte 200 goes out as 200 from an unsigned char, as -56 from a
// signed one. A float is widened to a double in the same way.
int32_t VrDataTarget::onUpdValue(VrObject* sender, VrSelector, void*)
{
    int32_t i = 0;
    double d = 0;
    switch (type) {
    case DataVoid:
        return 1;
    case DataChar:
        i = as<signed char>(data);
        break;
    case DataUChar:
        i = as<unsigned char>(data);
        break;
    case DataShort:
        i = as<int16_t>(data);
        break;
    case DataUShort:
        i = as<uint16_t>(data);
        break;
    case DataLong:
    case DataULong: {
        // Whole to the widgets that take 64 bits, the low half to the others.
        if (ask(sender, this, type == DataLong ? VrWindow::IdSetLongValue : VrWindow::IdSetULongValue, data))
            return 1;
        i = low32(as<uint64_t>(data));
        break;
    }
    case DataInt:
    case DataUInt:
        ask(sender, this, VrWindow::IdSetIntValue, data);
        return 1;
    case DataFloat:
        d = as<float>(data);
        ask(sender, this, VrWindow::IdSetRealValue, &d);
        return 1;
    case DataDouble:
        ask(sender, this, VrWindow::IdSetRealValue, data);
        return 1;
    case DataString:
        ask(sender, this, VrWindow::IdSetStringValue, data);
        return 1;
    }
    ask(sender, this, VrWindow::IdSetIntValue, &i);
    return 1;
}

// The temporaries start with the variable's present value, so a widget that ignores the request
// leaves the variable as it was. Narrow types go through i, and the result is then cut to size:
// 300 in an unsigned char becomes 44.
int32_t VrDataTarget::onCmdValue(VrObject* sender, VrSelector selector, void*)
{
    int32_t i = 0;
    double d = 0;
    switch (type) {
    case DataVoid:
        break;
    case DataChar:
        i = as<signed char>(data);
        ask(sender, this, VrWindow::IdGetIntValue, &i);
        as<signed char>(data) = static_cast<signed char>(i);
        break;
    case DataUChar:
        i = as<unsigned char>(data);
        ask(sender, this, VrWindow::IdGetIntValue, &i);
        as<unsigned char>(data) = static_cast<unsigned char>(i);
        break;
    case DataShort:
        i = as<int16_t>(data);
        ask(sender, this, VrWindow::IdGetIntValue, &i);
        as<int16_t>(data) = static_cast<int16_t>(i);
        break;
    case DataUShort:
        i = as<uint16_t>(data);
        ask(sender, this, VrWindow::IdGetIntValue, &i);
        as<uint16_t>(data) = static_cast<uint16_t>(i);
        break;
    case DataInt:
    case DataUInt:
        ask(sender, this, VrWindow::IdGetIntValue, data);
        break;
    case DataLong:
    case DataULong: {
        // The widget writes to a copy, which is kept when it reports the request as handled.
        uint64_t taken = as<uint64_t>(data);
        if (ask(sender, this, type == DataLong ? VrWindow::IdGetLongValue : VrWindow::IdGetULongValue, &taken)) {
            as<uint64_t>(data) = taken;
            break;
        }
        // A widget of 32 bits sees the low half only: a value it gives back unchanged leaves
        // the whole variable as it was, so a pull never loses the high half by itself.
        const uint64_t whole = as<uint64_t>(data);
        const int32_t shown = low32(whole);
        i = shown;
        ask(sender, this, VrWindow::IdGetIntValue, &i);
        // With 0x100000005 the widget sees 5. If 5 comes back, nothing is stored; if 7 comes back,
        // the whole variable becomes 7, and -1 sets all 64 bits.
        if (i != shown)
            as<uint64_t>(data) = uint64_t(int64_t(i));
        break;
    }
    case DataFloat:
        d = as<float>(data);
        ask(sender, this, VrWindow::IdGetRealValue, &d);
        as<float>(data) = static_cast<float>(d);
        break;
    case DataDouble:
        ask(sender, this, VrWindow::IdGetRealValue, data);
        break;
    case DataString:
        ask(sender, this, VrWindow::IdGetStringValue, data);
        break;
    }
    // Comes after the store, so the target and the callbacks find the new value. With DataVoid the
    // message is still passed on.
    notify(vrSelectorType(selector));
    return 1;
}

void VrDataTarget::storeOption(int32_t v)
{
    switch (type) {
    case DataVoid:
    case DataString:
        break;
    case DataChar:
        as<signed char>(data) = static_cast<signed char>(v);
        break;
    case DataUChar:
        as<unsigned char>(data) = static_cast<unsigned char>(v);
        break;
    case DataShort:
        as<int16_t>(data) = static_cast<int16_t>(v);
        break;
    case DataUShort:
        as<uint16_t>(data) = static_cast<uint16_t>(v);
        break;
    case DataInt:
        as<int32_t>(data) = v;
        break;
    case DataUInt:
        as<uint32_t>(data) = static_cast<uint32_t>(v);
        break;
    case DataLong:
        as<int64_t>(data) = v;
        break;
    case DataULong:
        // Through int64_t the sign is extended, so -1 fills all 64 bits.
        as<uint64_t>(data) = uint64_t(int64_t(v));
        break;
    case DataFloat:
        as<float>(data) = float(v);
        break;
    case DataDouble:
        as<double>(data) = double(v);
        break;
    }
}

int32_t VrDataTarget::onCmdOption(VrObject*, VrSelector selector, void*)
{
    // The value is the distance of the id from IdOption: IdOption + 3 stores 3, and an id below
    // IdOption gives a negative value.
    storeOption(int32_t(vrSelectorId(selector)) - IdOption);
    notify(MsgCommand);
    return 1;
}

// Returns false when no option can stand for the variable. Void and string count as 0, so the
// option for 0 shows as checked.
bool VrDataTarget::optionValue(int32_t& out) const
{
    out = 0;
    switch (type) {
    case DataVoid:
    case DataString:
        return true;
    case DataChar:
        out = as<signed char>(data);
        return true;
    case DataUChar:
        out = as<unsigned char>(data);
        return true;
    case DataShort:
        out = as<int16_t>(data);
        return true;
    case DataUShort:
        out = as<uint16_t>(data);
        return true;
    case DataInt:
        out = as<int32_t>(data);
        return true;
    case DataUInt:
        // Mirrors storeOption: -1 is stored as 4294967295 and reads back as -1.
        out = int32_t(as<uint32_t>(data));
        return true;
    case DataLong:
        // Option values are 32-bit: a wider value is none of them, not its low half.
        if (as<int64_t>(data) < INT32_MIN || as<int64_t>(data) > INT32_MAX)
            return false;
        out = int32_t(as<int64_t>(data));
        return true;
    case DataULong:
        if (as<uint64_t>(data) > uint64_t(INT32_MAX))
            return false;
        out = int32_t(as<uint64_t>(data));
        return true;
    case DataFloat:
    case DataDouble: {
        // Not-a-number, the infinities and values no integer holds match no option.
        const double d = type == DataFloat ? double(as<float>(data)) : as<double>(data);
        // The limit is 2 to the power of 63, from where the cast to int64_t below would be
        // undefined. That cast drops the fraction, so 2.7 matches option 2.
        if (!std::isfinite(d) || std::fabs(d) >= 9223372036854775808.0)
            return false;
        out = low32(uint64_t(int64_t(d)));
        return true;
    }
    }
    return false;
}

int32_t VrDataTarget::onUpdOption(VrObject* sender, VrSelector selector, void*)
{
    int32_t v = 0;
    // optionValue runs first and fills v. The sum is done in 64 bits, so a v near INT32_MAX cannot
    // overflow.
    const bool match = optionValue(v) && int64_t(vrSelectorId(selector)) == int64_t(v) + IdOption;
    ask(sender, this, match ? VrWindow::IdCheck : VrWindow::IdUncheck, nullptr);
    return 1;
}
