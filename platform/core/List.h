#pragma once
// Untyped pointer lists: TList, and TThreadList, a TList behind a lock.

#include "platform/core/CriticalSection.h"
#include "platform/core/Object.h"

#include <vector>

class PLATFORM_API TList : public TObject {
    T_CLASS(TList, TObject)
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    void* Items(int index) const;              // EListError outside 0..Count-1
    void SetItem(int index, void* item);       // EListError outside 0..Count-1
    int Add(void* item);                       // returns the new index
    void Insert(int index, void* item);        // EListError outside 0..Count
    void Delete(int index);                    // EListError outside 0..Count-1
    int IndexOf(void* item) const;             // -1 when absent
    int Remove(void* item);                    // removes the first occurrence; its index or -1
    void* First() const { return Items(0); }
    void* Last() const { return Items(Count() - 1); }
    void Clear() { FItems.clear(); }

private:
    void Check(int index, int limit) const;
    std::vector<void*> FItems;
};

class PLATFORM_API TThreadList : public TObject {
    T_CLASS(TThreadList, TObject)
public:
    TList* LockList() { FLock.Enter(); return &FList; }
    void UnlockList() { FLock.Leave(); }
    void Add(void* item);
    void Remove(void* item);

private:
    TCriticalSection FLock;
    TList FList;
};

// Holds a thread list's lock for a scope, with the list it guards.
class TThreadListLock {
public:
    explicit TThreadListLock(TThreadList& list) : FList(list), FItems(*list.LockList()) {}
    ~TThreadListLock() { FList.UnlockList(); }
    TThreadListLock(const TThreadListLock&) = delete;
    TThreadListLock& operator=(const TThreadListLock&) = delete;

    TList& Items() const { return FItems; }

private:
    TThreadList& FList;
    TList& FItems;
};
