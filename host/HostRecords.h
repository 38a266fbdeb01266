#pragma once
// The records the host hands to the plug-in, and the objects behind them.

#include "host/HostOptions.h"
#include "plugin/HostContext.h"

#include <memory>
#include <string>
#include <vector>

// A host record object with a fixed number of items, all null at first.
class THostFieldRecord : public TFieldRecord {
    T_CLASS(THostFieldRecord, TFieldRecord)
public:
    THostFieldRecord(TComponent* owner, int itemCount);
    ~THostFieldRecord() override;
    // EListError outside 0 .. itemCount - 1.
    TFieldItem* GetFieldItem(int32_t index) override;

private:
    std::vector<TFieldItem*> FItems; // owned
};

// Everything the public variables and the system parameters point to; the
// records stay in place for the host's lifetime.
class THostRecords {
public:
    THostRecords(const THostOptions& options, TDbManager* dbManager);
    THostRecords(const THostRecords&) = delete;
    THostRecords& operator=(const THostRecords&) = delete;

    TPubVariables PubVariables{};
    TSysParam SysParam{};

private:
    THostSystemParameters FTexts; // what the SysParam text fields point to
    std::unique_ptr<THostFieldRecord, TFree> FCurUser;
    std::unique_ptr<THostFieldRecord, TFree> FCurUnit;
};
