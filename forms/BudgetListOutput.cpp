// The window's export and print commands: the list as the user sees it, to a
// file or on paper.
#include "forms/bwnBudgetConfirm.h"

#include "forms/BudgetFileName.h"
#include "forms/BudgetMessages.h"
#include "forms/BudgetSheetFacts.h"
#include "forms/BudgetWriteProgress.h"

#include "platform/grid/GridExport.h"
#include "platform/grid/GridSheet.h"
#include "platform/grid/NextGrid.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Globals.h"
#include "platform/ui/MessageStrip.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PrintTarget.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/TreeView.h"

namespace {

const char* const SExportTitle = "导出";
const char* const SExportFilter = "Excel 工作簿 (*.xlsx);;CSV 文件 (*.csv)";
const char* const SPrintTitle = "打印";

// Marks the window busy for as long as it lives: no write, no second output, no closing.
class TBusyWindow {
public:
    explicit TBusyWindow(bool& busy) : FBusy(busy) { FBusy = true; }
    ~TBusyWindow() { FBusy = false; }
    TBusyWindow(const TBusyWindow&) = delete;
    TBusyWindow& operator=(const TBusyWindow&) = delete;

private:
    bool& FBusy;
};

} // namespace

TBudgetSheetFacts TbfrmBudgetConfirm::SheetFacts() const
{
    const TTreeNode* node = trvList->Visible() ? trvList->Selected() : nullptr;
    const std::string unit = node && node->AbsoluteIndex() != 0 ? node->Text() : std::string();
    const TBudgetFilter filter = FListed ? FListed->Filter() : CurrentFilter();
    return SheetFactsOf(*FLayout, filter, unit, cobBType->Text());
}

void TbfrmBudgetConfirm::tbtnExportClick(TObject*)
{
    if (FWriting)
        return;
    std::string path = ProposedFileName(DeptPrefix(), SheetFacts(), ".xlsx");
    if (!Application->SaveFileName(SExportTitle, SExportFilter, path))
        return;
    if (ExportFormatOf(path) == TExportFormat::None)
        path += ".xlsx";
    std::string error;
    TExportOutcome outcome;
    {
        const TBusyWindow busy(FWriting);
        // The hourglass; a long export shows its progress, keeps the window painted and can be cancelled.
        TBudgetWriteProgress progress(MessageStrip, {tblChildMain, pnlLeft, pnlTopMessage, ngdBudget});
        outcome = ExportGrid(*ngdBudget, path, ExportTitle(SheetFacts()), progress.Callback(), error);
    }
    switch (outcome) {
    case TExportOutcome::Written:
        MessageStrip->SetText("已导出" + std::to_string(ngdBudget->RowCount()) + "行：" + path);
        break;
    case TExportOutcome::Cancelled: MessageStrip->SetText("已取消导出。"); break;
    case TExportOutcome::Failed:
        MessageStrip->SetText("");
        Application->MessageBox("导出失败：" + error, SConfirmCaption, MB_OK | MB_ICONEXCLAMATION);
        break;
    }
}

void TbfrmBudgetConfirm::tbtnPrintClick(TObject*)
{
    if (FWriting)
        return;
    const TBudgetSheetFacts facts = SheetFacts();
    std::unique_ptr<TPrintTarget> target = Application->ChoosePrintTarget(SPrintTitle, ProposedFileName(DeptPrefix(), facts, ".pdf"));
    if (!target)
        return;
    const TGridSheet sheet{"预算指标确认", PrintedFacts(facts), {"经办人", "审核人", "日期"}};
    std::string error;
    bool printed;
    {
        const TBusyWindow busy(FWriting);
        const TBudgetWriteProgress hourglass(MessageStrip, {});
        printed = PrintGridSheet(*ngdBudget, sheet, *target, error);
    }
    if (!printed) {
        Application->MessageBox("打印失败：" + error, SConfirmCaption, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    MessageStrip->SetText(target->PdfPath().empty() ? "已打印。" : "已打印到 " + target->PdfPath());
}
