// The window tests' recording targets and test windows.
#include "WindowFixture.h"

#include "VrEventRecord.h"

// Records the messages that reach a test target and gives the test shell a layout that is put off
// to an idle step. A message goes through react first, then into the list that ofType and count
// search. In the shell, create and recalc queue a chore, and the message map brings that chore to
// onLayout, which runs the counted layout.
VR_IMPLEMENT(Recorder, VrObject)

int32_t Recorder::handleDefault(VrObject* sender, VrSelector selector, void* data)
{
    int32_t result = answer;
    if (react) {
        int32_t reacted = react(sender, selector, data);
        if (reacted >= 0)
            result = reacted;
    }
    Entry entry;
    entry.sender = sender;
    entry.selector = selector;
    entry.data = data;
    uint16_t type = vrSelectorType(selector);
    // The data of these four types is not taken for an event record, so their entries keep the
    // bare pointer and a default event.
    bool carriesEvent = type != MsgCommand && type != MsgUpdate && type != MsgChore && type != MsgTimeout;
    if (carriesEvent && data)
        entry.event = *static_cast<const VrEventRecord*>(data);
    got.push_back(entry);
    return result;
}

std::vector<Recorder::Entry> Recorder::ofType(uint16_t type) const
{
    std::vector<Entry> found;
    for (const Entry& entry : got)
        if (vrSelectorType(entry.selector) == type)
            found.push_back(entry);
    return found;
}

// Compares the whole selector, type and id together, whereas ofType ignores the id.
int Recorder::count(VrSelector selector) const
{
    int n = 0;
    for (const Entry& entry : got)
        n += entry.selector == selector;
    return n;
}

VR_MESSAGE_MAP(TestShell) = {
    VR_MAP(MsgChore, TestShell::IdLayout, &TestShell::onLayout),
};

VR_IMPLEMENT_MAP(TestShell, VrComposite)

TestShell::~TestShell() = default;

void TestShell::create()
{
    VrComposite::create();
    recalc();
}

void TestShell::recalc()
{
    loop->addChore(this, IdLayout);
    setStateBits(FlagDirty);
}

void TestShell::layout()
{
    layouts++;
    VrComposite::layout();
}

int32_t TestShell::onLayout(VrObject*, VrSelector, void*)
{
    layout();
    return 0;
}

VR_IMPLEMENT(FocusWindow, VrWindow)

void WindowTest::realize(VrWindow* shell)
{
    shell->create();
    shell->show();
    ASSERT_TRUE(pumpUntil([&] { return serverView(shell).viewable; })) << "the shell never became viewable";
    pump(30);
}
