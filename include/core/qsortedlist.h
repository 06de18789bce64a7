// QSortedList: a QPtrList ordered by its items' own < and ==, which it can sort by.
#pragma once

#include "qptrlist.h"

template <typename T>
class QSortedList : public QPtrList<T> {
public:
    // Stable: equal items keep their order.
    void sort()
    {
        this->items.sort([this](const T* a, const T* b) { return compareItems(a, b) < 0; });
    }
    // Inserts after the items that do not order after it.
    void inSort(T* item)
    {
        auto where = this->items.begin();
        while (where != this->items.end() && compareItems(*where, item) <= 0)
            ++where;
        VR_ALLOC_GUARDED(this->items.insert(where, item));
    }

protected:
    int compareItems(const T* a, const T* b) const override
    {
        if (*a == *b)
            return 0;
        return *a < *b ? -1 : 1;
    }
};
