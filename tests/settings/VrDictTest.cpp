// VrDict: growth and shrink thresholds, removed-slot reuse, the persist rule, bounded probing.
#include "VrDict.h"
#include "VrStringDict.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Names the keys the tests share. Where a test checks values, key(i) is stored with the number i
// as its pointer value, so after the table has grown, shrunk or been churned, finding key(i) must
// still answer i. Numbers from 100 up give keys that cannot clash with those from fill.
std::string key(int n)
{
    return "key" + std::to_string(n);
}

void fill(VrDict& dict, int count)
{
    // Starts at 1 because the value 0 would be a null pointer, which find also answers for a
    // missing key.
    for (int i = 1; i <= count; i++)
        dict.insert(key(i).c_str(), reinterpret_cast<void*>(intptr_t(i)));
}

// The hash and first probe index, computed independently of the table.
uint32_t firstIndex(const char* text, uint32_t slots)
{
    uint32_t h = 0;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; c++)
        h = (h * 33) ^ *c;
    // The top bit is cleared before the remainder is taken. For "a" the hash is its code 97, which
    // gives index 1 of 4 slots and also index 1 of 8.
    return (h & 0x7FFFFFFF) % slots;
}

std::vector<std::string> keysInSlotOrder(const VrDict& dict)
{
    std::vector<std::string> keys;
    // The walk ends at slotCount(), which firstSlot and nextSlot answer when no used slot is left.
    for (int32_t p = dict.firstSlot(); p < dict.slotCount(); p = dict.nextSlot(p))
        keys.emplace_back(dict.slotKey(p));
    return keys;
}

}

TEST(VrDict, NewTableHasFourEmptySlots)
{
    VrDict dict;
    EXPECT_EQ(dict.slotCount(), 4);
    EXPECT_EQ(dict.count(), 0);
    EXPECT_EQ(dict.firstSlot(), 4);
    EXPECT_EQ(dict.find("missing"), nullptr);
}

TEST(VrDict, GrowsAtFourthSeventhThirteenthAndTwentySixthInsertion)
{
    VrDict dict;
    std::vector<int32_t> slotsAfter;
    for (int i = 1; i <= 26; i++) {
        dict.insert(key(i).c_str(), reinterpret_cast<void*>(intptr_t(i)));
        slotsAfter.push_back(dict.slotCount());
    }
    // Element i - 1 is the size after insertion i. The insertion itself triggers the doubling: 3,
    // 6, 12 and 25 entries still fit in 4, 8, 16 and 32 slots, one more does not.
    std::vector<int32_t> expected = {4,  4,  4,  8,  8,  8,  16, 16, 16, 16, 16, 16, 32,
                                     32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 64};
    EXPECT_EQ(slotsAfter, expected);
    for (int i = 1; i <= 26; i++)
        EXPECT_EQ(dict.find(key(i).c_str()), reinterpret_cast<void*>(intptr_t(i))) << key(i);
}

TEST(VrDict, ShrinksFromSixtyFourToSixteenWhenSixEntriesRemain)
{
    VrDict dict;
    fill(dict, 26);
    ASSERT_EQ(dict.slotCount(), 64);
    // Stops after key(8), which leaves seven entries, one more than the count at which the table
    // shrinks.
    for (int i = 26; i > 7; i--)
        dict.remove(key(i).c_str());
    EXPECT_EQ(dict.count(), 7);
    EXPECT_EQ(dict.slotCount(), 64);
    dict.remove(key(7).c_str());
    EXPECT_EQ(dict.count(), 6);
    EXPECT_EQ(dict.slotCount(), 16);
    for (int i = 1; i <= 6; i++)
        EXPECT_EQ(dict.find(key(i).c_str()), reinterpret_cast<void*>(intptr_t(i))) << key(i);
    EXPECT_EQ(dict.find(key(7).c_str()), nullptr);
}

TEST(VrDict, TablesOfSixteenSlotsOrFewerNeverShrink)
{
    for (int entries : {3, 6, 12}) {
        VrDict dict;
        fill(dict, entries);
        int32_t slots = dict.slotCount();
        ASSERT_LE(slots, 16);
        for (int i = 1; i <= entries; i++) {
            dict.remove(key(i).c_str());
            // At least rather than equal, because a resize during removal may enlarge a small
            // table: four slots can end up as eight once the last entry is gone.
            EXPECT_GE(dict.slotCount(), slots) << entries << " entries, " << i << " removed";
        }
        EXPECT_EQ(dict.count(), 0);
    }
}

TEST(VrDict, ResizingRaisesTheTargetToFourEntries)
{
    // A resize asks for room for at least four entries, so emptying a new table of four
    // slots gives it eight.
    VrDict dict;
    dict.insert("only");
    dict.remove("only");
    EXPECT_EQ(dict.slotCount(), 8);
}

TEST(VrDict, NextInsertionPassingARemovedSlotReusesIt)
{
    VrDict dict;
    fill(dict, 4);
    ASSERT_EQ(dict.slotCount(), 8);
    int32_t removedSlot = dict.firstSlot();
    std::string removed = dict.slotKey(removedSlot);
    // A key whose walk starts at the slot that is about to be freed.
    std::string other;
    // Counts from 100 to stay clear of the four keys already in the table, so the insertion below
    // adds a new entry instead of finding an old one.
    for (int i = 100; other.empty(); i++)
        if (firstIndex(key(i).c_str(), 8) == uint32_t(removedSlot))
            other = key(i);
    dict.remove(removed.c_str());
    ASSERT_EQ(dict.slotCount(), 8);
    // The freed slot was the first one in use, so the walk now begins further on. Once the new key
    // takes that slot, it is the first again.
    EXPECT_NE(dict.firstSlot(), removedSlot);
    dict.insert(other.c_str());
    EXPECT_EQ(dict.firstSlot(), removedSlot);
    EXPECT_EQ(dict.slotKey(removedSlot), other);
}

TEST(VrDict, InsertKeepsAnExistingEntry)
{
    VrDict dict;
    int first = 1;
    int second = 2;
    EXPECT_EQ(dict.insert("k", &first), &first);
    // insert answers the value held afterwards, here the old one. The persist flag passed with the
    // refused value is dropped as well.
    EXPECT_EQ(dict.insert("k", &second, true), &first);
    EXPECT_FALSE(dict.slotPersist(dict.firstSlot()));
    EXPECT_EQ(dict.count(), 1);
}

TEST(VrDict, PersistedEntryIsReplacedOnlyByAPersistedValue)
{
    VrStringDict dict;
    dict.replace("k", "user", true);
    EXPECT_STREQ(dict.replace("k", "machine", false), "user");
    EXPECT_STREQ(dict.find("k"), "user");
    EXPECT_TRUE(dict.slotPersist(dict.firstSlot()));
    EXPECT_STREQ(dict.replace("k", "newer", true), "newer");
    EXPECT_STREQ(dict.find("k"), "newer");

    dict.replace("m", "machine", false);
    EXPECT_STREQ(dict.replace("m", "user", true), "user");
    EXPECT_STREQ(dict.find("m"), "user");
}

TEST(VrDict, IterationFollowsSlotOrder)
{
    VrDict dict;
    for (const char* k : {"a", "b", "d"})
        dict.insert(k);
    EXPECT_EQ(keysInSlotOrder(dict), (std::vector<std::string>{"d", "a", "b"}));

    VrDict grown;
    for (const char* k : {"width", "height", "style", "showhidden", "a", "i"})
        grown.insert(k);
    EXPECT_EQ(grown.slotCount(), 8);
    // "a" (97) and "i" (105) both start at slot 1 of 8, so this order also depends on where
    // colliding keys are moved to.
    EXPECT_EQ(keysInSlotOrder(grown),
              (std::vector<std::string>{"height", "showhidden", "i", "a", "width", "style"}));
}

TEST(VrDict, ClearEmptiesButKeepsTheSlotCount)
{
    VrStringDict dict;
    for (int i = 1; i <= 13; i++)
        dict.insert(key(i).c_str(), "value");
    ASSERT_EQ(dict.slotCount(), 32);
    dict.clear();
    EXPECT_EQ(dict.count(), 0);
    EXPECT_EQ(dict.slotCount(), 32);
    EXPECT_EQ(dict.find(key(1).c_str()), nullptr);
}

TEST(VrDict, LookupEndsInATableWithoutEmptySlots)
{
    // Churn through many keys while a few stay, so that removed slots take up every slot
    // that is not in use; a failing lookup must still end.
    VrDict dict;
    fill(dict, 7);
    ASSERT_EQ(dict.slotCount(), 16);
    // The count alternates between 7 and 8, below the 13 entries that make sixteen slots grow, so
    // the size must stay 16 however many slots hold removed keys.
    for (int i = 100; i < 2100; i++) {
        dict.insert(key(i).c_str());
        dict.remove(key(i).c_str());
    }
    EXPECT_EQ(dict.slotCount(), 16);
    EXPECT_EQ(dict.find("never inserted"), nullptr);
    dict.insert("late");
    EXPECT_NE(dict.firstSlot(), 16);
    EXPECT_EQ(dict.count(), 8);
    for (int i = 1; i <= 7; i++)
        EXPECT_EQ(dict.find(key(i).c_str()), reinterpret_cast<void*>(intptr_t(i)));
}

using VrDictDeathTest = testing::Test;

TEST(VrDictDeathTest, NullKeyIsAProgrammingError)
{
    VrDict dict;
    // EXPECT_DEATH runs its statement in a child process, so each call is tried on the same
    // untouched table although the one before it ended its process.
    EXPECT_DEATH(dict.find(nullptr), "VrDict::find: NULL key argument.");
    EXPECT_DEATH(dict.insert(nullptr), "VrDict::insert: NULL key argument.");
    EXPECT_DEATH(dict.replace(nullptr), "VrDict::replace: NULL key argument.");
    EXPECT_DEATH(dict.remove(nullptr), "VrDict::remove: NULL key argument.");
}
