// The window's 还原: the rows of its latest confirm or withdraw set back.
#include "forms/bwnBudgetConfirm.h"

#include "forms/BudgetMessages.h"
#include "forms/BudgetWriteReport.h"

#include "platform/core/Exception.h"
#include "platform/ui/Application.h"
#include "platform/ui/Globals.h"

namespace {

const char* const SAskRevertConfirm = "将上次确认的%d条预算指标还原为未确认？";
const char* const SAskRevertWithdraw = "将上次撤销的%d条预算指标还原为已确认？";

} // namespace

void TbfrmBudgetConfirm::tbtnRevertClick(TObject*)
{
    if (FWriting || FListing || !FStore || FStore->LastChanges().Count() == 0)
        return;
    const TBudgetChanges& changes = FStore->LastChanges();
    const std::string question =
        Format(changes.Written() == "1" ? SAskRevertConfirm : SAskRevertWithdraw, {changes.Count()});
    if (Application->MessageBox(question, SConfirmCaption, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    // Its rows are none of the list's: the list's ticks go with the refresh, as after any write.
    const TBudgetSelection rows = changes.Selection();
    const TBudgetWriteResult result = RunWrite(rows, [&](TAdoConn* connection, const TBudgetProgress& progress) {
        return FStore->Revert(connection, progress);
    });
    TellWrite(BudgetWriteMessage(result, TBudgetAction::Revert, false));
}
