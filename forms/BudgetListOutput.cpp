// The window's export and print commands: the list as the user sees it, to a
// file or on paper.
#include "forms/bwnBudgetConfirm.h"

#include "forms/BudgetMessages.h"
#include "forms/BudgetSheetFacts.h"

#include "platform/grid/GridExport.h"
#include "platform/grid/GridSheet.h"
#include "platform/grid/NextGrid.h"
#include "platform/ui/Application.h"
#include "platform/ui/Globals.h"
#include "platform/ui/MessageStrip.h"
#include "platform/ui/PrintTarget.h"

namespace {

const char* const SExportTitle = "导出";
const char* const SExportFilter = "Excel 工作簿 (*.xlsx);;CSV 文件 (*.csv)";
const char* const SPrintTitle = "打印";

// The hourglass for as long as the object lives.
class TBusyCursor {
public:
    TBusyCursor() : FCursor(Screen->Cursor()) { Screen->SetCursor(crHourGlass); }
    ~TBusyCursor() { Screen->SetCursor(FCursor); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
    TCursor FCursor;
};

} // namespace

void TbfrmBudgetConfirm::tbtnExportClick(TObject*)
{
    std::string path = "预算指标确认.xlsx";
    if (!Application->SaveFileName(SExportTitle, SExportFilter, path))
        return;
    if (ExportFormatOf(path) == TExportFormat::None)
        path += ".xlsx";
    const TBusyCursor busy;
    std::string error;
    const TExportOutcome outcome = ExportGrid(
        *ngdBudget, path, ExportTitle(SheetFactsOf(*this)),
        [this](int done, int total) {
            MessageStrip->ShowProgress(done, total);
            Application->ProcessMessages();
            return !MessageStrip->Cancelled();
        },
        error);
    MessageStrip->EndProgress();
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
    std::unique_ptr<TPrintTarget> target = Application->ChoosePrintTarget(SPrintTitle);
    if (!target)
        return;
    const TBudgetSheetFacts facts = SheetFactsOf(*this);
    const TGridSheet sheet{"预算指标确认", PrintedFacts(facts), {"经办人", "审核人", "日期"}};
    const TBusyCursor busy;
    std::string error;
    if (!PrintGridSheet(*ngdBudget, sheet, *target, error)) {
        Application->MessageBox("打印失败：" + error, SConfirmCaption, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    MessageStrip->SetText(target->PdfPath().empty() ? "已打印。" : "已打印到 " + target->PdfPath());
}
