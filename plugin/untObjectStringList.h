#pragma once
// A list of named objects whose every operation runs under the list's own
// re-entrant lock. Names keep their order, may repeat and are compared without
// regard to letter case. The list never owns the objects of its entries.

#include "platform/core/CriticalSection.h"
#include "platform/core/Object.h"
#include "platform/core/StringList.h"

#include <memory>
#include <string>

class TObjectStringList : public TObject {
    T_CLASS(TObjectStringList, TObject)
public:
    TObjectStringList();
    ~TObjectStringList() override;

    // Appends the entry; returns its index (the former count).
    int AddNamed(const std::string& name, TObject* object);
    // Index of the first entry with that name, -1 when there is none.
    int FindIndex(const std::string& name);
    // EListError when index is outside 0 .. count - 1.
    TObject* ObjectAt(int index);
    void DeleteAt(int index);
    int Count();

    // For callers that need several operations to act as one.
    void Lock() { Guard.Enter(); }
    void Unlock() { Guard.Leave(); }

private:
    std::unique_ptr<TStringList, TFree> Items;
    TCriticalSection Guard;
};
