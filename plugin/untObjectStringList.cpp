/*
 * Wraps a string list so that each call holds the lock just for its own duration; an index from
 * one call may be outdated by the next unless the caller holds Lock around both.
 */
#include "plugin/untObjectStringList.h"

T_CLASS_IMPL(TObjectStringList)

TObjectStringList::TObjectStringList() : Items(Create<TStringList>()) {}

TObjectStringList::~TObjectStringList() = default;

int TObjectStringList::AddNamed(const std::string& name, TObject* object)
{
    TLockGuard lock(Guard);
    return Items->AddObject(name, object);
}

int TObjectStringList::FindIndex(const std::string& name)
{
    TLockGuard lock(Guard);
    return Items->IndexOf(name);
}

TObject* TObjectStringList::ObjectAt(int index)
{
    TLockGuard lock(Guard);
    return Items->GetObject(index);
}

void TObjectStringList::DeleteAt(int index)
{
    TLockGuard lock(Guard);
    Items->Delete(index);
}

int TObjectStringList::Count()
{
    TLockGuard lock(Guard);
    return Items->Count();
}
