/*
 * Counts the interface references to a query and frees it when the last one goes; the count starts
 * at 0, so a query that never gets a reference is not freed this way.
 */
#include "data/untARQuery.h"

const TGUID IARQuery::IID = TGUID::Parse("{DEA3183F-28EB-4F96-AF59-650794C3F468}");

T_CLASS_IMPL(TARQuery)

TARQuery::TARQuery(TComponent* owner) : TADOQuery(owner)
{
    Destroying = false;
}

TARQuery::~TARQuery()
{
    Destroying = true;
}

HRESULT TARQuery::QueryInterface(const TGUID& iid, void** obj)
{
    if (iid == IARQuery::IID || iid == IInterface::IID) {
        *obj = static_cast<IARQuery*>(this);
        _AddRef();
        return S_OK;
    }
    *obj = nullptr;
    return E_NOINTERFACE;
}

int32_t TARQuery::_AddRef()
{
    return RefCount.fetch_add(1) + 1;
}

int32_t TARQuery::_Release()
{
    int32_t count = RefCount.fetch_sub(1) - 1;
    // Destroying stops a reference taken and dropped during destruction from freeing the query
    // twice.
    if (count == 0 && !Destroying)
        TObject::Free(this);
    return count;
}
