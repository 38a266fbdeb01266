/*
 * Bounds-checked operations on a vector of untyped pointers, with adding and removing also offered
 * under a lock. An index passes through Check before the vector is touched, so a bad one raises
 * EListError and leaves the list as it was. Only the pointers are stored: erasing an entry does
 * not free what it points to.
 */
#include "platform/core/List.h"

#include "platform/core/Exception.h"

#include <algorithm>

T_CLASS_IMPL(TList)
T_CLASS_IMPL(TThreadList)

void TList::Check(int index, int limit) const
{
    if (index < 0 || index >= limit)
        throw EListError(Format("List index out of bounds (%d)", {index}));
}

void* TList::Items(int index) const
{
    Check(index, Count());
    return FItems[index];
}

void TList::SetItem(int index, void* item)
{
    Check(index, Count());
    FItems[index] = item;
}

int TList::Add(void* item)
{
    FItems.push_back(item);
    return Count() - 1;
}

void TList::Insert(int index, void* item)
{
    // One past the last entry is a valid position: with 3 entries, index 3 appends and index 4
    // raises.
    Check(index, Count() + 1);
    FItems.insert(FItems.begin() + index, item);
}

void TList::Delete(int index)
{
    Check(index, Count());
    FItems.erase(FItems.begin() + index);
}

int TList::IndexOf(void* item) const
{
    auto it = std::find(FItems.begin(), FItems.end(), item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

int TList::Remove(void* item)
{
    int index = IndexOf(item);
    if (index >= 0)
        Delete(index);
    return index;
}

void TThreadList::Add(void* item)
{
    TLockGuard guard(FLock);
    FList.Add(item);
}

void TThreadList::Remove(void* item)
{
    TLockGuard guard(FLock);
    FList.Remove(item);
}
