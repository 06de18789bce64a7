// QPtrList, QSortedList and QPtrVector: ownership through autoDelete and
// deleteItem, ordering through compareItems.
#include "qptrlist.h"
#include "qptrvector.h"
#include "qsortedlist.h"
#include "VrStringPrinter.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Counts its live instances, so that a test sees exactly which items were deleted.
class Tracked {
public:
    // The set holds values, not objects. Two live instances with the same value share one entry,
    // and the first to be destroyed erases it, so tests that check the set use distinct values.
    explicit Tracked(int value, std::set<int>* alive) : value(value), alive(alive) { alive->insert(value); }
    ~Tracked() { alive->erase(value); }
    bool operator==(const Tracked& other) const { return value == other.value; }
    bool operator<(const Tracked& other) const { return value < other.value; }

    int value;

private:
    // Not owned. The set must outlive each instance, because the destructor writes to it; the
    // tests therefore declare it before the list.
    std::set<int>* alive;
};

// Works for any container whose iteration yields item pointers. A null item appears as -1, so that
// value must not be used for a real item.
template <typename List>
std::vector<int> valuesOf(const List& list)
{
    std::vector<int> values;
    for (const Tracked* item : list)
        values.push_back(item ? item->value : -1);
    return values;
}

} // namespace

TEST(QPtrList, AutoDeleteDecidesWhetherRemovedItemsAreDeleted)
{
    std::set<int> alive;
    {
        QPtrList<Tracked> list;
        list.setAutoDelete(true);
        for (int i = 0; i < 5; ++i)
            list.append(new Tracked(i, &alive));
        // The argument is a position. From 0 1 2 3 4 this drops 1, then the first (0) and the last
        // (4), which leaves 2 and 3.
        EXPECT_TRUE(list.remove(1));
        EXPECT_TRUE(list.removeFirst());
        EXPECT_TRUE(list.removeLast());
        EXPECT_EQ(alive, (std::set<int>{2, 3}));
        // take gives the item up without deleting it, so both values are still alive until the
        // explicit delete.
        Tracked* taken = list.take(0);
        EXPECT_EQ(taken->value, 2);
        EXPECT_EQ(alive, (std::set<int>{2, 3}));
        delete taken;
        EXPECT_FALSE(list.remove(7));
    }
    EXPECT_TRUE(alive.empty());

    Tracked kept(9, &alive);
    {
        QPtrList<Tracked> borrowing;
        borrowing.append(&kept);
        borrowing.append(&kept);
        // The same pointer is in the list twice and one call drops one occurrence. autoDelete is
        // off here, which matters because kept is a local object that must not be deleted by a
        // list.
        borrowing.removeRef(&kept);
        EXPECT_EQ(borrowing.count(), 1);
    }
    EXPECT_EQ(alive, std::set<int>{9});
}

TEST(QPtrList, CopiesShareTheItemsWithoutOwningThem)
{
    std::set<int> alive;
    QPtrList<Tracked> owner;
    owner.setAutoDelete(true);
    owner.append(new Tracked(1, &alive));
    {
        QPtrList<Tracked> copy(owner);
        // The copy must not inherit autoDelete: two owning lists would delete the same item twice.
        EXPECT_FALSE(copy.autoDelete());
        EXPECT_EQ(copy.first(), owner.first());
    }
    EXPECT_EQ(alive, std::set<int>{1});
}

TEST(QPtrList, InsertPositionsAndLookups)
{
    std::set<int> alive;
    Tracked a(1, &alive), b(2, &alive), c(3, &alive), twin(3, &alive);
    QPtrList<Tracked> list;
    list.append(&b);
    list.prepend(&a);
    // A position equal to the count is valid and appends. With three items in the list, 4 lies
    // past the end and is refused, as is a negative position.
    EXPECT_TRUE(list.insert(2, &c));
    EXPECT_FALSE(list.insert(4, &c));
    EXPECT_FALSE(list.insert(-1, &c));
    EXPECT_EQ(valuesOf(list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.at(1), &b);
    EXPECT_EQ(list.at(3), nullptr);
    EXPECT_EQ(list.last(), &c);
    EXPECT_EQ(list.findRef(&c), 2);
    // The plain list compares pointers, so an equal item elsewhere is not found.
    EXPECT_EQ(list.find(&twin), -1);
    EXPECT_TRUE(list.containsRef(&a));
}

TEST(QSortedList, OrdersByTheItemsThemselves)
{
    std::set<int> alive;
    QSortedList<Tracked> list;
    list.setAutoDelete(true);
    for (int v : {5, 1, 4, 2, 3})
        list.append(new Tracked(v, &alive));
    list.sort();
    EXPECT_EQ(valuesOf(list), (std::vector<int>{1, 2, 3, 4, 5}));
    // The three insertions cover the front, the end, and a value well beyond the last one; each
    // must keep the list sorted without another call of sort.
    list.inSort(new Tracked(0, &alive));
    list.inSort(new Tracked(6, &alive));
    list.inSort(new Tracked(35, &alive));
    EXPECT_EQ(valuesOf(list), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 35}));

    // A separate object with an equal value is found, unlike in the plain list. Values 0 to 3 come
    // before it, hence position 4.
    Tracked probe(4, &alive);
    EXPECT_EQ(list.find(&probe), 4);
    EXPECT_TRUE(list.contains(&probe));
}

TEST(QPtrVector, SlotsMayBeNullAndDroppedItemsGoThroughDeleteItem)
{
    std::set<int> alive;
    {
        QPtrVector<Tracked> vector(3);
        vector.setAutoDelete(true);
        // size counts the slots, count only those that are filled, and isEmpty follows count.
        EXPECT_EQ(vector.size(), 3);
        EXPECT_EQ(vector.count(), 0);
        EXPECT_TRUE(vector.isEmpty());
        EXPECT_TRUE(vector.insert(0, new Tracked(10, &alive)));
        EXPECT_TRUE(vector.insert(2, new Tracked(12, &alive)));
        // Slot 3 is past the end, and insert does not grow the vector. A null item is used so that
        // the refused call leaves nothing to free.
        EXPECT_FALSE(vector.insert(3, nullptr));
        EXPECT_EQ(vector.count(), 2);
        EXPECT_EQ(vector[1], nullptr);

        // Overwriting a filled slot deletes the item that was there, here 10.
        EXPECT_TRUE(vector.insert(0, new Tracked(20, &alive)));
        EXPECT_EQ(alive, (std::set<int>{12, 20}));
        // Goes into a new slot after the existing ones, although slot 1 is empty. Shrinking to two
        // slots then deletes both 12 and 13.
        vector.append(new Tracked(13, &alive));
        vector.resize(2);
        EXPECT_EQ(alive, std::set<int>{20});
        EXPECT_TRUE(vector.remove(0));
        // remove empties the slot but keeps it, so a second call finds nothing to remove, and slot
        // 1 can still be filled below.
        EXPECT_FALSE(vector.remove(0));
        EXPECT_TRUE(alive.empty());
        vector.insert(1, new Tracked(30, &alive));
    }
    EXPECT_TRUE(alive.empty());
}

TEST(QPtrVector, SortPutsNullSlotsLast)
{
    std::set<int> alive;
    Tracked a(1, &alive), b(2, &alive);
    QPtrVector<Tracked> vector(4);
    vector.insert(1, &b);
    vector.insert(3, &a);
    vector.sort();
    // The plain vector orders by pointer value.
    EXPECT_EQ(vector.count(), 2);
    EXPECT_NE(vector.at(0), nullptr);
    EXPECT_NE(vector.at(1), nullptr);
    EXPECT_LT(vector.at(0), vector.at(1));
    EXPECT_EQ(vector.at(2), nullptr);
    // The order of the two locals in memory is not fixed, so the expected position is worked out
    // from the sorted result.
    EXPECT_EQ(vector.findRef(&b), vector.at(0) == &b ? 0 : 1);
}
