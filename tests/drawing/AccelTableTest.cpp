// The accelerator table: entries found after any mix of adds and removes, searches that always
// end, dispatch to targets, codes that lock states do not change, and loading checked data.
#include "VrAccelTable.h"
#include "VrEventRecord.h"
#include "VrIOException.h"
#include "VrKeys.h"
#include "VrMemoryStream.h"
#include "VrTestWatchdog.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

class Counter : public VrObject {
public:
    int32_t handle(VrObject*, VrSelector selector, void*) override
    {
        got.push_back(selector);
        return 1;
    }
    std::vector<VrSelector> got;
};

}

TEST(AccelTable, RandomAddsAndRemovesMatchAMap)
{
    // Removed slots that never caused a rebuild used to fill the table, and a search for an
    // absent code then never ended; the watchdog turns such a hang into a failure.
    VrTestWatchdog watchdog(30);
    VrAccelTable table;
    std::map<uint32_t, VrSelector> oracle;
    std::mt19937 random(12345);
    std::uniform_int_distribution<uint32_t> codes(1, 48);
    std::uniform_int_distribution<int> action(0, 2);
    for (int step = 0; step < 100000; ++step) {
        uint32_t code = codes(random);
        switch (action(random)) {
        case 0:
            table.addAccel(code, nullptr, VrSelector(step), 0);
            oracle[code] = VrSelector(step);
            break;
        case 1:
            table.removeAccel(code);
            oracle.erase(code);
            break;
        default:
            ASSERT_EQ(table.hasAccel(code), oracle.count(code) != 0) << "step " << step;
            // Codes never added are searched for too.
            ASSERT_FALSE(table.hasAccel(code + 1000));
        }
        ASSERT_EQ(table.numEntries(), oracle.size());
        // Live entries and removed marks never take more than half the slots beyond the
        // one being added, so empty slots remain.
        ASSERT_LT(table.numEntries() + table.numRemoved(), table.numSlots());
    }
}

TEST(AccelTable, RemovedSlotsCountTowardRebuilding)
{
    VrTestWatchdog watchdog(30);
    VrAccelTable table;
    // Keep three entries while cycling many others through the table.
    for (uint32_t code = 1; code <= 3; ++code)
        table.addAccel(code);
    for (uint32_t code = 100; code < 5000; ++code) {
        table.addAccel(code);
        table.removeAccel(code);
    }
    EXPECT_EQ(table.numEntries(), 3u);
    EXPECT_LE(table.numSlots(), 16u);
    EXPECT_FALSE(table.hasAccel(99999));
    for (uint32_t code = 1; code <= 3; ++code)
        EXPECT_TRUE(table.hasAccel(code));
}

TEST(AccelTable, AddOverwritesAndZeroCodeIsIgnored)
{
    Counter a, b;
    VrAccelTable table;
    table.addAccel(0, &a);
    EXPECT_EQ(table.numEntries(), 0u);
    table.addAccel(VrAccelTable::makeCode(StateControl, 's'), &a, 1, 2);
    table.addAccel(VrAccelTable::makeCode(StateControl, 's'), &b, 3, 4);
    EXPECT_EQ(table.numEntries(), 1u);
    EXPECT_EQ(table.targetOfAccel(VrAccelTable::makeCode(StateControl, 's')), &b);
}

TEST(AccelTable, KeyPressAndReleaseReachTheTargetWhateverTheLockStates)
{
    Counter target;
    VrAccelTable table;
    VrSelector press = vrSelector(MsgCommand, 7), release = vrSelector(MsgCommand, 8);
    table.addAccel(VrAccelTable::makeCode(StateControl, 'q'), &target, press, release);

    VrEventRecord event;
    event.code = 'q';
    event.state = StateControl | StateScrollLock | StateNumLock | StateCapsLock;
    EXPECT_EQ(table.handle(nullptr, vrSelector(MsgKeyPress, 0), &event), 1);
    EXPECT_EQ(table.handle(nullptr, vrSelector(MsgKeyRelease, 0), &event), 1);
    EXPECT_EQ(target.got, (std::vector<VrSelector>{press, release}));

    // Another modifier is another accelerator.
    event.state = StateControl | StateShift;
    EXPECT_EQ(table.handle(nullptr, vrSelector(MsgKeyPress, 0), &event), 0);

    // Found without a target still answers handled.
    table.addAccel(VrAccelTable::makeCode(0, 'x'));
    event.code = 'x';
    event.state = 0;
    EXPECT_EQ(table.handle(nullptr, vrSelector(MsgKeyPress, 0), &event), 1);
}

TEST(AccelTable, SavedTableLoadsBackAndCorruptSizesAreRefused)
{
    VrAccelTable table;
    for (uint32_t code = 1; code <= 20; ++code)
        table.addAccel(code, nullptr, code, code + 1);
    table.removeAccel(7);

    std::vector<uint8_t> bytes;
    {
        VrMemoryStream out;
        ASSERT_TRUE(out.open(VrStream::Saving));
        table.save(out);
        bytes.assign(out.data(), out.data() + out.size());
        out.close();
    }
    VrAccelTable loaded;
    {
        VrMemoryStream in;
        ASSERT_TRUE(in.open(VrStream::Loading, static_cast<const void*>(bytes.data()), int64_t(bytes.size())));
        loaded.load(in);
        in.close();
    }
    EXPECT_EQ(loaded.numEntries(), 19u);
    EXPECT_EQ(loaded.numSlots(), table.numSlots());
    EXPECT_FALSE(loaded.hasAccel(7));
    for (uint32_t code = 1; code <= 20; ++code)
        EXPECT_EQ(loaded.hasAccel(code), code != 7) << code;

    // Sizes from a stream that would let the probes run away: not a power of two, far too
    // large, or more entries than slots.
    const uint32_t corrupt[][2] = {{6, 1}, {0x7FFFFFFF, 1}, {3, 4}};
    for (const auto& header : corrupt) {
        std::vector<uint8_t> block;
        {
            VrMemoryStream out;
            ASSERT_TRUE(out.open(VrStream::Saving));
            out << header[0] << header[1];
            block.assign(out.data(), out.data() + out.size());
            out.close();
        }
        VrMemoryStream in;
        ASSERT_TRUE(in.open(VrStream::Loading, static_cast<const void*>(block.data()), int64_t(block.size())));
        VrAccelTable victim;
        EXPECT_THROW(victim.load(in), VrIOException) << header[0];
        in.close();
    }
}
