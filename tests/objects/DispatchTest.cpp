// Message dispatch: first match in a class's map, then its base's, down to handleDefault.
#include "VrException.h"
#include "VrIOException.h"
#include "VrLockable.h"
#include "VrMemoryException.h"
#include "VrNotFoundException.h"
#include "VrObject.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Each handler answers a number of its own, so a test sees which entry took the message.
class DispatchBase : public VrObject {
    VR_DECLARE(DispatchBase)
public:
    // Counts runs of the range handler alone, so a test can tell a message that never came this
    // far from one answered with the same number.
    int rangeCalls = 0;
    VrSelector lastSelector = 0;
    VrObject* lastSender = nullptr;
    void* lastData = nullptr;

    // Keeps its arguments so that a test can compare them with what was sent.
    int32_t onCommandOne(VrObject* sender, VrSelector selector, void* data)
    {
        lastSender = sender;
        lastSelector = selector;
        lastData = data;
        return 11;
    }
    int32_t onCommandRange(VrObject*, VrSelector selector, void*)
    {
        rangeCalls++;
        lastSelector = selector;
        return 22;
    }
    int32_t onAcrossTypes(VrObject*, VrSelector, void*) { return 33; }
};

// The order of the entries matters, because they overlap. Identifier 1 of MsgCommand fits all
// three and goes to the first; 2 fits only the range. The third entry runs from identifier 0xFFFF
// of type 0x20 to identifier 1 of type 0x21, so it is left with 0x0020FFFF and identifier 0 of
// MsgCommand.
VR_MESSAGE_MAP(DispatchBase) = {
    VR_MAP(MsgCommand, 1, &DispatchBase::onCommandOne),
    VR_MAP_RANGE(MsgCommand, 1, 20002, &DispatchBase::onCommandRange),
    VR_MAP_SELECTORS(0x0020FFFFu, 0x00210001u, &DispatchBase::onAcrossTypes),
};
VR_IMPLEMENT_MAP(DispatchBase, VrObject)

// Shadows identifier 1 and declines identifier 5 outright: a handler's 0 still ends the search.
class DispatchDerived : public DispatchBase {
    VR_DECLARE(DispatchDerived)
public:
    int32_t onCommandOneAgain(VrObject*, VrSelector, void*) { return 44; }
    int32_t onDecline(VrObject*, VrSelector, void*) { return 0; }
};

// Both identifiers also lie in the base's range of 1 to 20002, so each answer from here shows that
// this map is searched before the base's.
VR_MESSAGE_MAP(DispatchDerived) = {
    VR_MAP(MsgCommand, 5, &DispatchDerived::onDecline),
    VR_MAP(MsgCommand, 1, &DispatchDerived::onCommandOneAgain),
};
VR_IMPLEMENT_MAP(DispatchDerived, DispatchBase)

// No map of its own: everything falls through to the base.
class DispatchPassThrough : public DispatchDerived {
    VR_DECLARE(DispatchPassThrough)
};
// The form without a map leaves a count of 0 and a null map in the class record, and the search
// must go on to DispatchDerived from there.
VR_IMPLEMENT(DispatchPassThrough, DispatchDerived)

// A handler inherited from the base, named in the derived class's map.
class DispatchReuse : public DispatchBase {
    VR_DECLARE(DispatchReuse)
};
// No entry of DispatchBase takes MsgPaint, so an answer of 33 to it can only come through this
// map.
VR_MESSAGE_MAP(DispatchReuse) = {
    VR_MAP(MsgPaint, 0, &DispatchBase::onAcrossTypes),
};
VR_IMPLEMENT_MAP(DispatchReuse, DispatchBase)

// The object-model base second, as the application and the event loop have it: the handler must
// see its own members through the adjusted pointer.
class DispatchSecondBase : public VrLockable, public VrObject {
    VR_DECLARE(DispatchSecondBase)
public:
    int32_t answer = 77;
    int32_t onTimeout(VrObject*, VrSelector, void*) { return answer; }
};
VR_MESSAGE_MAP(DispatchSecondBase) = {
    VR_MAP(MsgTimeout, 3, &DispatchSecondBase::onTimeout),
};
// The base named for the search is VrObject, though VrLockable stands first in the class.
VR_IMPLEMENT_MAP(DispatchSecondBase, VrObject)

class DispatchFallback : public VrObject {
    VR_DECLARE(DispatchFallback)
public:
    // Adds 1000 to the identifier, so an answer from here cannot be mistaken for the 1 of onClose.
    int32_t handleDefault(VrObject*, VrSelector selector, void*) override { return int32_t(vrSelectorId(selector)) + 1000; }
    int32_t onClose(VrObject*, VrSelector, void*) { return 1; }
};
VR_MESSAGE_MAP(DispatchFallback) = {
    VR_MAP(MsgClose, 0, &DispatchFallback::onClose),
};
VR_IMPLEMENT_MAP(DispatchFallback, VrObject)

// Throws what the identifier says, to see which failures handleGuarded answers with 0.
class DispatchThrower : public VrObject {
    VR_DECLARE(DispatchThrower)
public:
    enum { IdIOError = 1, IdNotFound, IdOutOfMemory, IdPlainError, IdStandardError };

    int32_t onCommand(VrObject*, VrSelector selector, void*)
    {
        // Each case leaves by throwing, so none runs into the next. Identifier 0 matches no case
        // and gets the plain answer 1.
        switch (vrSelectorId(selector)) {
        case IdIOError:
            VRERRH_THROW(VrIOException, "Disk went away");
        case IdNotFound:
            VRERRH_THROW(VrNotFoundException, "No such thing");
        case IdOutOfMemory:
            VRERRH_THROW_MEMORY();
        case IdPlainError:
            VRERRH_THROW(VrException, "Broken invariant", 0x12345678u);
        case IdStandardError:
            throw std::runtime_error("not ours");
        }
        return 1;
    }
};
// Takes the whole identifier range of MsgCommand, so the handler alone decides what happens to
// each.
VR_MESSAGE_MAP(DispatchThrower) = {
    VR_MAP_RANGE(MsgCommand, 0, 0xFFFF, &DispatchThrower::onCommand),
};
VR_IMPLEMENT_MAP(DispatchThrower, VrObject)

struct DispatchCase {
    const char* what;
    VrSelector selector;
    int32_t base;
    int32_t derived;
};

// The cases sit on the edges of the map entries. For example, 0x00210001 is the same selector as
// identifier 1 of MsgCommand, so the single entries take it and the answers are 11 and 44, not 33.
// MsgUpdate with 0xFFFE is one below the lowest entry and gets 0.
const DispatchCase dispatchCases[] = {
    {"single identifier ahead of its range", vrSelector(MsgCommand, 1), 11, 44},
    {"range, first identifier after the single one", vrSelector(MsgCommand, 2), 22, 22},
    {"declined in the subclass", vrSelector(MsgCommand, 5), 22, 0},
    {"range, last identifier", vrSelector(MsgCommand, 20002), 22, 22},
    {"just past the range", vrSelector(MsgCommand, 20003), 0, 0},
    {"range over two types, low end", 0x0020FFFFu, 33, 33},
    {"range over two types, identifier 0 of the upper type", vrSelector(MsgCommand, 0), 33, 33},
    {"range over two types, high end", 0x00210001u, 11, 44},
    {"identifier 0 of a type nobody maps", vrSelector(MsgPaint, 0), 0, 0},
    {"below every entry", vrSelector(MsgUpdate, 0xFFFE), 0, 0},
    {"highest selector", 0xFFFFFFFFu, 0, 0},
};

TEST(Dispatch, FirstMatchWinsInTheClassThenItsBase)
{
    for (const DispatchCase& c : dispatchCases) {
        DispatchBase base;
        DispatchDerived derived;
        DispatchPassThrough passThrough;
        EXPECT_EQ(base.handle(nullptr, c.selector, nullptr), c.base) << c.what;
        EXPECT_EQ(derived.handle(nullptr, c.selector, nullptr), c.derived) << c.what;
        // Uses the derived column, since a class without a map must answer exactly as its base
        // does.
        EXPECT_EQ(passThrough.handle(nullptr, c.selector, nullptr), c.derived) << c.what;
    }
}

TEST(Dispatch, DeclinedMessageNeverReachesTheBase)
{
    DispatchDerived derived;
    EXPECT_EQ(derived.handle(nullptr, vrSelector(MsgCommand, 5), nullptr), 0);
    EXPECT_EQ(derived.rangeCalls, 0);
    // The counterpart: 6 is not in the derived map, so it does reach the base's range, and the
    // count goes from 0 to 1.
    EXPECT_EQ(derived.handle(nullptr, vrSelector(MsgCommand, 6), nullptr), 22);
    EXPECT_EQ(derived.rangeCalls, 1);
    EXPECT_EQ(derived.lastSelector, vrSelector(MsgCommand, 6));
}

TEST(Dispatch, HandlerGetsSenderSelectorAndDataUnchanged)
{
    DispatchBase receiver;
    VrObject sender;
    int payload = 5;
    EXPECT_EQ(receiver.handle(&sender, vrSelector(MsgCommand, 1), &payload), 11);
    EXPECT_EQ(receiver.lastSender, &sender);
    EXPECT_EQ(receiver.lastSelector, 0x00210001u);
    EXPECT_EQ(receiver.lastData, &payload);
}

TEST(Dispatch, InheritedHandlerInSubclassMap)
{
    DispatchReuse reuse;
    // The first message is answered by the subclass's own map, the second by the base's, which
    // must stay reachable.
    EXPECT_EQ(reuse.handle(nullptr, vrSelector(MsgPaint, 0), nullptr), 33);
    EXPECT_EQ(reuse.handle(nullptr, vrSelector(MsgCommand, 1), nullptr), 11);
}

TEST(Dispatch, HandlerOfClassWithObjectAsSecondBase)
{
    DispatchSecondBase target;
    // Differs from the initial 77, so the right answer proves that the handler read this very
    // object's member.
    target.answer = 123;
    VrObject* asObject = &target;
    // Compared as void pointers, because comparing the typed ones would convert them first and
    // find them equal. The difference shows that dispatch has an offset to correct.
    EXPECT_NE(static_cast<void*>(asObject), static_cast<void*>(&target));
    EXPECT_EQ(asObject->handle(nullptr, vrSelector(MsgTimeout, 3), nullptr), 123);
    EXPECT_EQ(asObject->handle(nullptr, vrSelector(MsgTimeout, 4), nullptr), 0);
    EXPECT_STREQ(asObject->className(), "DispatchSecondBase");
}

TEST(Dispatch, UnhandledMessagesGoToHandleDefault)
{
    VrObject plain;
    EXPECT_EQ(plain.handle(nullptr, vrSelector(MsgCommand, 1), nullptr), 0);
    EXPECT_EQ(plain.handleGuarded(nullptr, vrSelector(MsgKeyPress, 0), nullptr), 0);

    DispatchFallback fallback;
    EXPECT_EQ(fallback.handle(nullptr, vrSelector(MsgClose, 0), nullptr), 1);
    // Matching the type is not enough: the entry covers identifier 0 only, so 7 falls through to
    // handleDefault and gives 1007.
    EXPECT_EQ(fallback.handle(nullptr, vrSelector(MsgClose, 7), nullptr), 1007);
}

TEST(Dispatch, GuardedSendSwallowsResourceFailuresOnly)
{
    DispatchThrower thrower;
    // Identifier 0 throws nothing and yields 1, which shows that the zeros below come from
    // swallowed exceptions and not from an unmatched message.
    EXPECT_EQ(thrower.handleGuarded(nullptr, vrSelector(MsgCommand, 0), nullptr), 1);
    for (uint16_t id : {DispatchThrower::IdIOError, DispatchThrower::IdNotFound, DispatchThrower::IdOutOfMemory})
        EXPECT_EQ(thrower.handleGuarded(nullptr, vrSelector(MsgCommand, id), nullptr), 0) << "identifier " << id;

    // The same failure sent through plain handle must reach the caller, so the swallowing belongs
    // to handleGuarded alone.
    EXPECT_THROW(thrower.handle(nullptr, vrSelector(MsgCommand, DispatchThrower::IdIOError), nullptr), VrIOException);
    // Caught by hand, since the code carried by the exception is checked as well as its type.
    try {
        thrower.handleGuarded(nullptr, vrSelector(MsgCommand, DispatchThrower::IdPlainError), nullptr);
        ADD_FAILURE() << "a plain VrException must pass through";
    } catch (const VrException& error) {
        EXPECT_EQ(error.code(), 0x12345678u);
    }
    EXPECT_THROW(thrower.handleGuarded(nullptr, vrSelector(MsgCommand, DispatchThrower::IdStandardError), nullptr),
                 std::runtime_error);
}

TEST(Dispatch, ClassRecordsDescribeTheChain)
{
    DispatchPassThrough object;
    // Asked through a reference to the root class, so the answers must come from the object's real
    // class.
    const VrObject& asObject = object;
    EXPECT_EQ(asObject.classRecord(), &DispatchPassThrough::metaClass);
    EXPECT_STREQ(asObject.className(), "DispatchPassThrough");
    EXPECT_TRUE(asObject.inheritsFrom(&DispatchPassThrough::metaClass));
    EXPECT_TRUE(asObject.inheritsFrom(&DispatchBase::metaClass));
    EXPECT_TRUE(asObject.inheritsFrom(&VrObject::metaClass));
    // DispatchReuse shares the base DispatchBase but is on another branch, so it is not an
    // ancestor. A null record also gives false.
    EXPECT_FALSE(asObject.inheritsFrom(&DispatchReuse::metaClass));
    EXPECT_FALSE(asObject.inheritsFrom(nullptr));

    EXPECT_EQ(DispatchPassThrough::metaClass.base(), &DispatchDerived::metaClass);
    EXPECT_EQ(DispatchDerived::metaClass.base(), &DispatchBase::metaClass);
    // The root has no base, and this null is what ends the chain.
    EXPECT_EQ(VrObject::metaClass.base(), nullptr);
    EXPECT_EQ(DispatchBase::metaClass.mapCount(), 3u);
    EXPECT_EQ(DispatchDerived::metaClass.mapCount(), 2u);
    EXPECT_EQ(DispatchPassThrough::metaClass.mapCount(), 0u);
    EXPECT_EQ(DispatchPassThrough::metaClass.map(), nullptr);
    // The map is handed out untyped, so the entry size must match the class's own entry type for
    // the cast below to read it properly.
    EXPECT_EQ(DispatchBase::metaClass.entrySize(), sizeof(VrMessageMapEntry<DispatchBase>));
    const auto* entries = static_cast<const VrMessageMapEntry<DispatchBase>*>(DispatchBase::metaClass.map());
    // Entry 1 is the range, as the map keeps the order it was written in. Its low and high ends
    // are both included.
    EXPECT_EQ(entries[1].low, vrSelector(MsgCommand, 1));
    EXPECT_EQ(entries[1].high, vrSelector(MsgCommand, 20002));
}

TEST(Dispatch, MessageNumbersAreFixed)
{
    // The type fills the upper 16 bits and the identifier the lower: 33 * 65536 + 7 is 0x00210007,
    // which the next two checks take apart again.
    EXPECT_EQ(vrSelector(MsgCommand, 7), 33u * 65536u + 7u);
    EXPECT_EQ(vrSelectorType(0x00210007u), MsgCommand);
    EXPECT_EQ(vrSelectorId(0x00210007u), 7);
    // A selection of types spread over the numbering. A shift between two of them shows at the
    // later one: if MsgConfigure moved from 21 to 22, its pair would fail.
    const std::pair<VrMessageType, int> numbers[] = {
        {MsgKeyPress, 1},          {MsgFocusOut, 13},       {MsgUngrabbed, 15},     {MsgPaint, 16},
        {MsgConfigure, 21},        {MsgSelectionRequest, 24}, {MsgClose, 27},       {MsgMinimize, 29},
        {MsgMaximize, 31},         {MsgUpdate, 32},         {MsgCommand, 33},       {MsgMouseWheel, 39},
        {MsgChanged, 40},          {MsgLassoed, 54},        {MsgTimeout, 55},       {MsgSignal, 56},
        {MsgClipboardLost, 57},    {MsgClipboardRequest, 59}, {MsgChore, 60},       {MsgFocusSelf, 61},
        {MsgFocusPrev, 67},        {MsgDndEnter, 68},       {MsgDndRequest, 72},    {MsgIoRead, 73},
        {MsgIoException, 75},      {MsgPicked, 76},         {MsgQueryTip, 77},      {MsgQueryHelp, 78},
    };
    for (const auto& [type, number] : numbers)
        EXPECT_EQ(int(type), number);
}

} // namespace
