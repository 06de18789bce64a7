// Object lists: positions at and beyond both ends, the shared empty block, zero-filled growth,
// and typed access through classes whose object base is not the first.
#include "VrLockable.h"
#include "VrObject.h"
#include "VrObjectList.h"
#include "VrObjectListOf.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Distinct addresses to store; the list never touches what they point at.
class ObjectListTest : public testing::Test {
protected:
    // a to d are the contents that fill() lays down in that order; x is left out of it, so where x
    // turns up shows what an operation did.
    VrObject a, b, c, d, x;

    // Copying through the iterators lets one comparison check length and order together.
    static std::vector<VrObject*> contents(const VrObjectList& list)
    {
        return std::vector<VrObject*>(list.begin(), list.end());
    }
    void fill(VrObjectList& list)
    {
        for (VrObject* object : {&a, &b, &c, &d})
            list.append(object);
    }
};

TEST_F(ObjectListTest, EmptyListsShareOneBlock)
{
    VrObjectList first;
    VrObjectList second;
    EXPECT_EQ(first.count(), 0);
    EXPECT_EQ(first.data(), second.data());

    // Nothing may be written into the shared block.
    first.clear();
    first.setCount(0);
    first.setCount(-3);
    first.remove(0);
    // second has not been touched since it was made, so a count other than 0 here would mean that
    // a call on first had written into the block both use.
    EXPECT_EQ(second.count(), 0);

    // The first append has to leave the shared block, and clear() has to come back to it.
    first.append(&a);
    EXPECT_NE(first.data(), second.data());
    first.clear();
    EXPECT_EQ(first.data(), second.data());
    first.append(&a);
    // A negative count acts as 0 on a filled list too: the one element goes and the shared block
    // is used again.
    first.setCount(-1);
    EXPECT_EQ(first.data(), second.data());
    EXPECT_EQ(first.count(), 0);
}

TEST_F(ObjectListTest, InsertAtAnyPosition)
{
    struct Case {
        int32_t position;
        std::vector<VrObject*> expected;
    };
    // Positions are clamped to the ends of the four elements: -5 acts as 0, and 99 acts as 4,
    // which appends.
    const Case cases[] = {
        {-5, {&x, &a, &b, &c, &d}}, {0, {&x, &a, &b, &c, &d}}, {1, {&a, &x, &b, &c, &d}},
        {3, {&a, &b, &c, &x, &d}},  {4, {&a, &b, &c, &d, &x}}, {99, {&a, &b, &c, &d, &x}},
    };
    for (const Case& test : cases) {
        VrObjectList list;
        fill(list);
        list.insert(test.position, &x);
        EXPECT_EQ(contents(list), test.expected) << "insert at " << test.position;
        EXPECT_EQ(list.count(), 5);
    }
}

TEST_F(ObjectListTest, ReplaceAtAnyIndex)
{
    struct Case {
        int32_t index;
        std::vector<VrObject*> expected;
    };
    // Only indexes 0 to 3 overwrite. Outside them replace() inserts instead, so -1 puts x in
    // front, 4 and 7 put it at the end, and the list grows to five.
    const Case cases[] = {
        {-1, {&x, &a, &b, &c, &d}}, {0, {&x, &b, &c, &d}}, {3, {&a, &b, &c, &x}},
        {4, {&a, &b, &c, &d, &x}},  {7, {&a, &b, &c, &d, &x}},
    };
    for (const Case& test : cases) {
        VrObjectList list;
        fill(list);
        list.replace(test.index, &x);
        EXPECT_EQ(contents(list), test.expected) << "replace at " << test.index;
    }
}

TEST_F(ObjectListTest, RemoveAndFind)
{
    VrObjectList list;
    fill(list);
    // With b at 1 and again at 4, find() has to answer the first of the two.
    list.append(&b);
    EXPECT_EQ(list.find(&b), 1);
    EXPECT_EQ(list.find(&x), -1);
    list.remove(1);
    EXPECT_EQ(contents(list), (std::vector<VrObject*>{&a, &c, &d, &b}));
    // Four elements are left, so -1 and 4 lie just outside 0 to 3 and must change nothing.
    list.remove(-1);
    list.remove(4);
    EXPECT_EQ(list.count(), 4);
    list.remove(3);
    EXPECT_EQ(contents(list), (std::vector<VrObject*>{&a, &c, &d}));
}

TEST_F(ObjectListTest, GrowthIsZeroFilledAndInStepsOfSixteen)
{
    VrObjectList list;
    for (int i = 0; i < 15; i++)
        list.append(&a);
    VrObject* const* block = list.data();
    list.append(&b);
    EXPECT_EQ(list.data(), block) << "16 elements fit the block made for 15";
    list.append(&c);
    EXPECT_EQ(list.count(), 17);
    // b and c differ from the fifteen a's before them, so these reads show that growing past 16
    // kept the old elements and their order.
    EXPECT_EQ(list[15], &b);
    EXPECT_EQ(list[16], &c);

    // Elements dropped by shrinking must not come back when the list grows again.
    list.setCount(3);
    // Indexes 3 to 16 held objects before the list shrank to 3; they must read as null now, like
    // 17 to 39, which were never filled.
    list.setCount(40);
    EXPECT_EQ(list.count(), 40);
    for (int32_t i = 0; i < 3; i++)
        EXPECT_EQ(list[i], &a);
    for (int32_t i = 3; i < 40; i++)
        EXPECT_EQ(list[i], nullptr) << "element " << i;
}

TEST_F(ObjectListTest, CopiesAreIndependentMovesTakeTheBlock)
{
    VrObjectList original;
    fill(original);
    VrObjectList copy(original);
    EXPECT_NE(copy.data(), original.data());
    copy.replace(0, &x);
    EXPECT_EQ(original[0], &a);
    EXPECT_EQ(copy[0], &x);

    VrObjectList assigned;
    // The target starts with an element of its own, which the assignment must replace and not keep
    // beside the new ones.
    assigned.append(&x);
    assigned = original;
    EXPECT_EQ(contents(assigned), contents(original));
    assigned = VrObjectList();
    EXPECT_EQ(assigned.count(), 0);

    // The address is noted before the move, because finding it again in the new list is what tells
    // a takeover from a copy.
    VrObject* const* block = original.data();
    VrObjectList moved(std::move(original));
    EXPECT_EQ(moved.data(), block);
    EXPECT_EQ(moved.count(), 4);
    EXPECT_EQ(original.count(), 0);
}

class ListItem : public VrLockable, public VrObject {
    VR_DECLARE(ListItem)
public:
    int value = 0;
};
VR_IMPLEMENT(ListItem, VrObject)

TEST(ObjectListOf, ElementsComeBackAsTheirClass)
{
    ListItem first;
    ListItem second;
    first.value = 1;
    second.value = 2;
    VrObjectListOf<ListItem> items;
    items.append(&second);
    items.insert(0, &first);
    ASSERT_EQ(items.count(), 2);
    EXPECT_EQ(items[0], &first);
    EXPECT_EQ(items[1]->value, 2);
    // find() takes an item pointer and must convert it to the stored object pointer before
    // comparing, or it would miss.
    EXPECT_EQ(items.find(&second), 1);

    int sum = 0;
    for (ListItem* item : items)
        sum += item->value;
    EXPECT_EQ(sum, 3);

    // Stored as object pointers, which differ from the item's own address here.
    const VrObjectList& untyped = items;
    EXPECT_EQ(untyped[0], static_cast<VrObject*>(&first));
    // Both sides are cast to void pointers because comparing them directly would convert the item
    // to its object base first and make them equal.
    EXPECT_NE(static_cast<const void*>(untyped[0]), static_cast<const void*>(&first));
}

} // namespace
