// The window table: probing, growth and shrinking as the loop relies on them.
#include "VrHash.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Makes a distinct pointer for each small number, for comparison only and not to be followed. The
// added 8 keeps it from being null, so a stored value cannot be mistaken for a failed find():
// value(0) is 8 and value(1) is 24.
void* value(uintptr_t n)
{
    return reinterpret_cast<void*>(n * 16 + 8);
}

} // namespace

TEST(HashTest, NewTableHasTwoFreeSlots)
{
    VrHash table;
    EXPECT_EQ(table.slotCount(), 2u);
    EXPECT_EQ(table.freeCount(), 2u);
    EXPECT_EQ(table.size(), 0u);
}

TEST(HashTest, KeysThatCannotBeStoredAreRefused)
{
    VrHash table;
    // Zero and the key with all bits set are refused with null, and nothing is counted.
    EXPECT_EQ(table.insert(0, value(1)), nullptr);
    EXPECT_EQ(table.insert(~uintptr_t(0), value(1)), nullptr);
    EXPECT_EQ(table.size(), 0u);
    EXPECT_EQ(table.find(0), nullptr);
}

TEST(HashTest, InsertOfPresentKeyKeepsOldValue)
{
    VrHash table;
    EXPECT_EQ(table.insert(0x400001, value(1)), value(1));
    // insert() answers the value the table holds afterwards, so a caller can tell that its own was
    // not taken.
    EXPECT_EQ(table.insert(0x400001, value(2)), value(1));
    EXPECT_EQ(table.find(0x400001), value(1));
    EXPECT_EQ(table.size(), 1u);
}

TEST(HashTest, GrowsWhenHalfTheSlotsAreTaken)
{
    VrHash table;
    table.insert(1, value(1));
    EXPECT_EQ(table.slotCount(), 2u);
    EXPECT_EQ(table.freeCount(), 1u);
    // 2 slots >= 2 x 1 free: the table doubles first.
    table.insert(2, value(2));
    // The one old key and the new one take two of the four slots.
    EXPECT_EQ(table.slotCount(), 4u);
    EXPECT_EQ(table.freeCount(), 2u);
}

TEST(HashTest, ManyKeysSurviveGrowthRemovalAndShrinking)
{
    VrHash table;
    // Window ids and heap pointers, the keys the loop really uses.
    std::vector<uintptr_t> keys;
    // Odd numbers give ids and even ones give addresses 48 bytes apart, 3000 different keys in
    // all.
    for (uintptr_t i = 1; i <= 3000; i++)
        keys.push_back(i % 2 ? 0x1200000 + i : 0x7f0000000000 + i * 48);
    for (uintptr_t key : keys)
        table.insert(key, value(key));
    EXPECT_EQ(table.size(), keys.size());
    for (uintptr_t key : keys)
        ASSERT_EQ(table.find(key), value(key));
    uint32_t largest = table.slotCount();
    // Even positions hold the ids, so this pass removes every id and leaves every address. The
    // lookups after it show that the gaps do not cut off keys stored beyond them.
    for (size_t i = 0; i < keys.size(); i += 2)
        EXPECT_EQ(table.remove(keys[i]), value(keys[i]));
    for (size_t i = 0; i < keys.size(); i++)
        ASSERT_EQ(table.find(keys[i]), i % 2 ? value(keys[i]) : nullptr);
    for (size_t i = 1; i < keys.size(); i += 2)
        table.remove(keys[i]);
    EXPECT_EQ(table.size(), 0u);
    EXPECT_LT(table.slotCount(), largest);
    EXPECT_GE(table.slotCount(), 2u);
}

TEST(HashTest, RemovingBelowAQuarterHalvesTheTable)
{
    VrHash table;
    for (uintptr_t key = 1; key <= 8; key++)
        table.insert(key, value(key));
    // The table doubled before the second, third and fifth key: 2, 4, 8, 16. The eighth key leaves
    // 8 slots free.
    uint32_t slots = table.slotCount();
    ASSERT_EQ(slots, 16u);
    // 16 slots: still 4 used is not fewer than a quarter.
    for (uintptr_t key = 1; key <= 4; key++)
        table.remove(key);
    EXPECT_EQ(table.slotCount(), 16u);
    // Three used slots are fewer than 16 / 4, so the table halves and places the three again.
    table.remove(5);
    EXPECT_EQ(table.slotCount(), 8u);
    EXPECT_EQ(table.freeCount(), 8u - 3u);
    for (uintptr_t key = 6; key <= 8; key++)
        EXPECT_EQ(table.find(key), value(key));
}

TEST(HashTest, RemovedSlotIsReusedWithoutLosingKeysBeyondIt)
{
    VrHash table;
    for (uintptr_t key = 1; key <= 5; key++)
        table.insert(key * 8192, value(key));
    table.remove(2 * 8192);
    EXPECT_EQ(table.remove(2 * 8192), nullptr);
    // A freed slot must not be taken before the search has gone on to the end: the key may lie
    // further along and would then be stored twice.
    EXPECT_EQ(table.insert(3 * 8192, value(9)), value(3));
    EXPECT_EQ(table.insert(2 * 8192, value(7)), value(7));
    for (uintptr_t key : {1, 3, 4, 5})
        EXPECT_EQ(table.find(uintptr_t(key) * 8192), value(uintptr_t(key)));
    EXPECT_EQ(table.size(), 5u);
}
