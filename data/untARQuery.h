#pragma once
// Self-releasing queries: a TARQuery lives as long as an IARQuery reference to it.

#include "platform/core/Interface.h"
#include "platform/db/ADO.h"

#include <atomic>
#include <cstdint>

class IARQuery : public IInterface {
public:
    T_INTERFACE_ID; // {DEA3183F-28EB-4F96-AF59-650794C3F468}
    virtual TDataSet* GetDataSet() = 0;

protected:
    ~IARQuery() = default;
};

class TARQuery : public TADOQuery, public IARQuery {
    T_CLASS(TARQuery, TADOQuery)
public:
    explicit TARQuery(TComponent* owner);
    ~TARQuery() override; // sets Destroying first

    HRESULT QueryInterface(const TGUID& iid, void** obj) override;
    int32_t _AddRef() override;
    // Destroys the query when the count reaches 0 and it is not already being destroyed.
    int32_t _Release() override;
    TDataSet* GetDataSet() override { return this; }

    std::atomic<int32_t> RefCount{0};
    bool Destroying = false;
};
