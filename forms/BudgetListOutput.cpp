// The window's export and print commands: the list as the user sees it, to a
// file or on paper.
#include "forms/bwnBudgetConfirm.h"

#include "forms/BudgetFileName.h"
#include "forms/BudgetMessages.h"
#include "forms/BudgetSheetFacts.h"
#include "forms/BudgetWriteProgress.h"
#include "forms/OfficeName.h"
#include "forms/ListFilterText.h"

#include "platform/grid/GridExport.h"
#include "platform/grid/GridSheet.h"
#include "platform/grid/NextGrid.h"
#include "platform/grid/NumberFormat.h"
#include "platform/grid/SpreadsheetText.h"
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

std::string CountText(int count)
{
    return FormatFloat("#,##0", count);
}

// The printed sheet: names may take two lines, codes, dates and amounts never
// do; a sheet split across pages repeats 编号, 预算编码 and 单位名称.
TGridSheet BudgetSheet(const TBudgetSheetFacts& facts, int rows)
{
    TGridSheet sheet;
    sheet.Title = "预算指标确认";
    sheet.Facts = PrintedFacts(facts);
    sheet.PageNote = "共" + CountText(rows) + "行    金额单位：元";
    sheet.Signatures = {"经办人", "审核人", "日期"};
    sheet.PageSumCaption = "本页小计";
    sheet.RunningSumCaption = "累计";
    sheet.Rules.Wrapping = {"ename", "mname",  "bname",  "iname",  "bkname", "ipname",
                            "pname", "ekname", "burname", "secret", "child"};
    sheet.Rules.Repeated = {"budgid", "eid", "ename"};
    return sheet;
}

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

// The end of an export or a print in the message strip, a failure in a box.
void TellOutcome(TMessageStrip* strip, TExportOutcome outcome, const std::string& written, const char* cancelled,
                 const std::string& failed)
{
    switch (outcome) {
    case TExportOutcome::Written: strip->SetText(written); break;
    case TExportOutcome::Cancelled: strip->SetText(cancelled); break;
    case TExportOutcome::Failed:
        strip->SetText("");
        Application->MessageBox(failed, SConfirmCaption, MB_OK | MB_ICONEXCLAMATION);
        break;
    }
}

} // namespace

TBudgetSheetFacts TbfrmBudgetConfirm::SheetFacts() const
{
    const TTreeNode* node = trvList->Visible() ? trvList->Selected() : nullptr;
    const std::string unit = node && node->AbsoluteIndex() != 0 ? node->Text() : std::string();
    const TBudgetFilter filter = FListed ? FListed->Filter() : CurrentFilter();
    TBudgetSheetFacts facts = SheetFactsOf(*FLayout, filter, unit, cobBType->Text());
    facts.OfficeName = OfficeName(Context());
    facts.Filters = ListFilterText(*ngdBudget);
    return facts;
}

void TbfrmBudgetConfirm::tbtnExportClick(TObject*)
{
    if (FWriting || !ListWhole())
        return;
    std::string path = ProposedFileName(DeptPrefix(), SheetFacts(), ".xlsx");
    if (!Application->SaveFileName(SExportTitle, SExportFilter, path))
        return;
    if (ExportFormatOf(path) == TExportFormat::None)
        path += ".xlsx";
    const TBudgetSheetFacts facts = SheetFacts();
    // The totals row sums the rows above it: in the file, the sum of the amounts written.
    const TExportSheet sheet{ExportTitle(facts), facts.Layout, IsTotalsRow(ngdBudget->RowCount() - 1)};
    TExportResult result;
    {
        const TBusyWindow busy(FWriting);
        // The hourglass; a long export shows its progress, keeps the window painted and can be cancelled.
        TBudgetWriteProgress progress(MessageStrip, {tblChildMain, pnlLeft, pnlTopMessage, ngdBudget});
        result = ExportGrid(*ngdBudget, path, sheet, progress.Callback());
    }
    // Cut cells are told beside the count, ahead of a path that may not fit the strip.
    std::string written = "已导出" + CountText(ngdBudget->ShownDataRowCount()) + "行";
    if (result.CutTexts > 0)
        written += "（" + CountText(result.CutTexts) + "个单元格超过" + CountText(CellTextLimit) + "个字符，已截断）";
    written += "：" + path;
    TellOutcome(MessageStrip, result.Outcome, written, "已取消导出。", "导出失败：" + result.Error);
}

void TbfrmBudgetConfirm::tbtnPrintClick(TObject*)
{
    if (FWriting || !ListWhole())
        return;
    const TBudgetSheetFacts facts = SheetFacts();
    std::unique_ptr<TPrintTarget> target = Application->ChoosePrintTarget(SPrintTitle, ProposedFileName(DeptPrefix(), facts, ".pdf"));
    if (!target)
        return;
    const TGridSheet sheet = BudgetSheet(facts, ngdBudget->ShownDataRowCount());
    std::string error;
    TExportOutcome outcome;
    {
        const TBusyWindow busy(FWriting);
        // As for an export: a long print shows its progress and can be cancelled.
        TBudgetWriteProgress progress(MessageStrip, {tblChildMain, pnlLeft, pnlTopMessage, ngdBudget});
        outcome = PrintGridSheet(*ngdBudget, sheet, *target, progress.Callback(), error);
    }
    TellOutcome(MessageStrip, outcome, target->PdfPath().empty() ? "已打印。" : "已打印到 " + target->PdfPath(),
                "已取消打印。", "打印失败：" + error);
}
