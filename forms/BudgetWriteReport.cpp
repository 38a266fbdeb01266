/*
 * Turns the result of a budget write into the texts a user sees and then delivers them.
 * BudgetWriteMessage picks the wording from the outcome, and ShowBudgetWriteMessage logs it, sets
 * the strip and opens a box. An empty Caption is the signal between the two that no box is due.
 */
#include "forms/BudgetWriteReport.h"

#include "forms/BudgetMessages.h"

#include "platform/core/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/Globals.h"
#include "platform/ui/MessageStrip.h"

#include <sstream>

namespace {

const char* const SDeleted = "数据删除成功。";
const char* const SBusy = "数据库忙，未保存任何数据，请稍后重试。";
const char* const SConnectionLost = "数据库连接已断开，未保存任何数据。";
const char* const SDiskFull = "磁盘已满，未保存任何数据。";
const char* const SIoError = "数据库读写错误，未保存任何数据。";
const char* const SOutcomeUnknown = "数据库连接已断开，无法确认是否已保存，请刷新后查看。";
const char* const SFailed = "保存失败，未保存任何数据。";
const char* const SCancelled = "已取消，未保存任何数据。";
const char* const SNothingSaved = "未保存任何数据。";

std::string WrittenText(TBudgetAction action, int rows)
{
    // A finished write may still have changed nothing; otherwise the count follows the verb, so 12
    // confirmed rows read "已确认12条".
    if (rows == 0)
        return SNothingSaved;
    const char* verb = action == TBudgetAction::Confirm    ? "已确认"
                       : action == TBudgetAction::Withdraw ? "已撤销"
                       : action == TBudgetAction::Revert   ? "已还原"
                                                           : "已删除";
    return verb + std::to_string(rows) + "条";
}

// The box tells what happened in the user's words; the database's full error goes to the log.
TBudgetWriteMessage NothingWritten(const char* text, const TBudgetWriteResult& result, bool withDatabaseText = false)
{
    // Strip and box get the same text, which ShowBudgetWriteMessage recognises and logs once. The
    // database's own text reaches the box just for Failed.
    return {text, text, SConfirmCaption, withDatabaseText ? result.DatabaseText : "", MB_OK | MB_ICONEXCLAMATION,
            result.Error};
}

} // namespace

TBudgetWriteMessage BudgetWriteMessage(const TBudgetWriteResult& result, TBudgetAction action, bool reportDeleted)
{
    switch (result.Outcome) {
    // No caption, so a cancelled write gets a strip line and no box.
    case TWriteOutcome::Cancelled: return {SCancelled, "", "", "", 0, ""};
    case TWriteOutcome::Busy: return NothingWritten(SBusy, result);
    case TWriteOutcome::ConnectionLost: return NothingWritten(SConnectionLost, result);
    case TWriteOutcome::DiskFull: return NothingWritten(SDiskFull, result);
    case TWriteOutcome::IoError: return NothingWritten(SIoError, result);
    case TWriteOutcome::Failed: return NothingWritten(SFailed, result, true);
    case TWriteOutcome::OutcomeUnknown: return NothingWritten(SOutcomeUnknown, result);
    case TWriteOutcome::Done: break;
    }
    TBudgetWriteMessage message;
    message.StripText = WrittenText(action, result.BudgetRows);
    // With no row left out, the strip line is enough, except for a deletion the host wants
    // reported.
    if (result.LeftOut.empty()) {
        if (action == TBudgetAction::Delete && reportDeleted) {
            message.Text = SDeleted;
            message.Caption = SInfoCaption;
            message.Flags = MB_OK | MB_ICONINFORMATION;
        }
        return message;
    }
    // These counts are of Saved and LeftOut, while the strip line counts BudgetRows. With 3 saved
    // and 2 left out the box says "已保存3条，未保存2条。" and lists the two reasons below.
    message.Text = "已保存" + std::to_string(result.Saved) + "条，未保存" + std::to_string(result.LeftOut.size()) + "条。";
    message.Caption = SConfirmCaption;
    message.Flags = MB_OK | MB_ICONEXCLAMATION;
    for (const TLeftOutRow& row : result.LeftOut)
        message.Detail += (message.Detail.empty() ? "" : "\n") + row.Row.Name + "：" + row.Reason;
    return message;
}

void ShowBudgetWriteMessage(const TBudgetWriteMessage& message, TMessageStrip* strip)
{
    // A message with a box is logged as a warning, even the box of a successful deletion.
    Log(message.Caption.empty() ? TLogLevel::Info : TLogLevel::Warning,
        message.Caption.empty() || message.Text == message.StripText ? message.StripText
                                                                     : message.StripText + " " + message.Text);
    // Each line of Detail becomes a log entry of its own; an empty Detail adds none.
    std::istringstream lines(message.Detail);
    for (std::string line; std::getline(lines, line);)
        Log(TLogLevel::Warning, line);
    if (!message.Error.empty())
        Log(TLogLevel::Warning, message.Error);
    if (strip)
        strip->SetText(message.StripText);
    if (!message.Caption.empty())
        Application->MessageBox(message.Text, message.Caption, message.Flags, message.Detail);
}
