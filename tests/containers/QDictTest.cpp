// QDict and QPtrDict: lookup through the bucket and key-value map, equal hash
// values told apart by their keys, re-spreading, ownership.
#include "qdict.h"
#include "qptrdict.h"
#include "VrStringPrinter.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

// Exercises dictionaries that keep the caller's item pointers under string, pointer or integer
// keys. Several tests ask for very few buckets, down to one, so that lookups have to tell keys
// apart within a chain instead of relying on the spread. The items are mostly local variables, and
// comparing addresses shows which of them a lookup found.
TEST(QDict, BucketOfAKeyValueIsTheMultiplicativeHashModuloTheBucketCount)
{
    EXPECT_EQ((QDictBase<VrString, int>::bucketIndex(0, 17)), 0u);
    EXPECT_EQ((QDictBase<VrString, int>::bucketIndex(1, 100)), 89u);
    EXPECT_EQ((QDictBase<VrString, int>::bucketIndex(2, 1000)), 563u);
    EXPECT_EQ((QDictBase<VrString, int>::bucketIndex(0xFFFFFFFFu, 1)), 0u);
}

TEST(QDict, KeysWithEqualHashValuesStayApart)
{
    // (64 * 33) ^ 'a' == (65 * 33) ^ '@'
    ASSERT_EQ(VrString("@a").hash(), VrString("A@").hash());
    // With one bucket every pair shares a chain. Both keys hash to 0x821, so only comparing the
    // keys themselves can separate them.
    int first = 1, second = 2;
    QDict<int> dict(1);
    dict.insert("@a", &first);
    dict.insert("A@", &second);
    EXPECT_EQ(dict.count(), 2);
    EXPECT_EQ(dict.find("@a"), &first);
    EXPECT_EQ(dict["A@"], &second);
    EXPECT_EQ(dict.find("@b"), nullptr);
    EXPECT_EQ(dict.take("@a"), &first);
    EXPECT_EQ(dict.find("@a"), nullptr);
    EXPECT_EQ(dict.find("A@"), &second);
}

// insert stacks a second item on the same key, while replace swaps only the newest. Had replace
// stacked as well, the first remove would bring back newer instead of older.
TEST(QDict, NewerItemsHideOlderOnesUntilRemoved)
{
    int older = 1, newer = 2, replacement = 3;
    QDict<int> dict;
    dict.insert("k", &older);
    dict.insert("k", &newer);
    EXPECT_EQ(dict.find("k"), &newer);
    dict.replace("k", &replacement);
    EXPECT_EQ(dict.find("k"), &replacement);
    EXPECT_TRUE(dict.remove("k"));
    EXPECT_EQ(dict.find("k"), &older);
    EXPECT_TRUE(dict.remove("k"));
    EXPECT_FALSE(dict.remove("k"));
    EXPECT_TRUE(dict.isEmpty());
}

TEST(QDict, ResizeReSpreadsEveryPair)
{
    std::map<std::string, int> values;
    // 200 keys in 3 buckets force long chains, which resize then has to split up without losing or
    // doubling a pair. The addresses stay good because std::map does not move its elements.
    QDict<int> dict(3);
    for (int i = 0; i < 200; ++i)
        values[VrStringFromFormat("key%d", i).text()] = i;
    for (auto& [key, value] : values)
        dict.insert(key.c_str(), &value);
    dict.resize(257);
    EXPECT_EQ(dict.size(), 257);
    EXPECT_EQ(dict.count(), 200);
    for (auto& [key, value] : values)
        EXPECT_EQ(dict.find(key.c_str()), &value) << key;
    int visited = 0;
    dict.forEach([&](const VrString& key, int* item) {
        EXPECT_EQ(values.at(key.text()), *item);
        ++visited;
    });
    EXPECT_EQ(visited, 200);
    QDict<int> clamped(0);
    // A request for 0 buckets becomes 1, as the modulo needs a divisor.
    EXPECT_EQ(clamped.size(), 1);
}

TEST(QDict, AutoDeleteOwnsTheItems)
{
    struct Item {
        std::set<int>* alive;
        int id;
        // alive lists the ids not yet destroyed, so each deletion shows as a missing number.
        ~Item() { alive->erase(id); }
    };
    std::set<int> alive{1, 2, 3};
    {
        QDict<Item> dict;
        dict.setAutoDelete(true);
        dict.insert("a", new Item{&alive, 1});
        dict.insert("b", new Item{&alive, 2});
        dict.insert("c", new Item{&alive, 3});
        dict.remove("a");
        EXPECT_EQ(alive, (std::set<int>{2, 3}));
        // take hands the item back without deleting it, even with auto-delete on, so the caller
        // has to.
        delete dict.take("b");
        dict.replace("c", new Item{&alive, 4});
        // The constructor adds nothing to the set, so 4 is entered by hand; 3 went when replace
        // deleted the old item.
        alive.insert(4);
        EXPECT_EQ(alive, std::set<int>{4});
    }
    EXPECT_TRUE(alive.empty());
}

TEST(QPtrDict, PointersAndIntegersAreTheirOwnHashValue)
{
    EXPECT_EQ(QPtrDictKey(42).value(), 42u);
    EXPECT_EQ(QPtrDictKey(reinterpret_cast<const void*>(0x1000)).value(), 0x1000u);

    // A pointer above 4 GiB folds onto the same value as a small number; both stay apart.
    if (sizeof(void*) < 8)
        GTEST_SKIP() << "a 32-bit process has no pointers above 4 GiB";
    // The upper half is 1 and the lower half 4, which fold to 5, the same value as the integer key
    // 5. Finding nothing under 4 shows that the lower half alone does not match.
    auto* high = reinterpret_cast<const void*>(static_cast<uintptr_t>((uint64_t{1} << 32) | 4));
    ASSERT_EQ(QPtrDictKey(high).value(), 5u);
    int a = 1, b = 2;
    QPtrDict<int> dict(1);
    dict.insert(high, &a);
    dict.insert(5, &b);
    EXPECT_EQ(dict.find(high), &a);
    EXPECT_EQ(dict.find(5), &b);
    EXPECT_EQ(dict.find(4), nullptr);

    int owner = 0;
    dict.insert(&owner, &a);
    EXPECT_EQ(dict.find(&owner), &a);
    EXPECT_EQ(dict.count(), 3);
}
