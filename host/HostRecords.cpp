/*
 * Turns the parsed options into the records and pointer tables that a plug-in reads. The
 * constructor copies the option texts into FTexts, fills the two records, then aims SysParam and
 * PubVariables at them. Those pointers lead into the THostRecords object and what it owns, so it
 * has to outlive whatever reads them.
 */
#include "host/HostRecords.h"

#include "platform/core/Exception.h"

T_CLASS_IMPL(THostFieldRecord)

THostFieldRecord::THostFieldRecord(TComponent* owner, int itemCount) : TFieldRecord(owner)
{
    for (int i = 0; i < itemCount; ++i)
        FItems.push_back(new TFieldItem);
}

THostFieldRecord::~THostFieldRecord()
{
    for (TFieldItem* item : FItems)
        TObject::Free(item);
}

TFieldItem* THostFieldRecord::GetFieldItem(int32_t index)
{
    // A negative index must be caught before the cast below, which would turn -1 into a huge
    // size_t.
    if (index < 0 || index >= static_cast<int32_t>(FItems.size()))
        throw EListError(Format("List index out of bounds (%d)", {index}));
    return FItems[static_cast<size_t>(index)];
}

THostRecords::THostRecords(const THostOptions& options, TDbManager* dbManager)
    : FTexts(options.SysParam),
      FCurUser(Create<THostFieldRecord>(nullptr, 16)),
      FCurUnit(Create<THostFieldRecord>(nullptr, 16))
{
    FCurUser->GetFieldItem(fiUserOffice)->Value = Variant(options.Office);
    FCurUnit->GetFieldItem(fiUnitCode)->Value = Variant(options.UnitCode);
    FCurUnit->GetFieldItem(fiDeptClass)->Value = Variant(options.DeptClass);

    // Borrowed pointers: assigning to a string in FTexts later could leave its field dangling.
    SysParam.AskBeforeDelete = FTexts.AskBeforeDelete.c_str();
    SysParam.DefaultBudgetType = FTexts.DefaultBudgetType;
    SysParam.ReportDeleted = FTexts.ReportDeleted.c_str();
    SysParam.HeadUnitSwitch = FTexts.HeadUnitSwitch.c_str();
    SysParam.OfficeMode = FTexts.OfficeMode.c_str();
    SysParam.OwnOfficeRule = FTexts.OwnOfficeRule;

    PubVariables.DataYear = options.Year;
    PubVariables.DbManager = dbManager;
    PubVariables.CurUser = FCurUser.get();
    PubVariables.SysParam = &SysParam;
    PubVariables.CurUnit = FCurUnit.get();
}
