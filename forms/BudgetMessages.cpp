/*
 * Holds the window's shared message texts and decides whether a read failure is shown, kept for
 * later or dropped as a repeat.
 */
#include "forms/BudgetMessages.h"

#include "platform/ui/Application.h"
#include "platform/ui/Globals.h"

#include <algorithm>

const char* const SConfirmCaption = "Kelvador 7.1-操作确认";
const char* const SInfoCaption = "Kelvador 7.1-提示信息";
const char* const SReadFailed = "读取预算数据失败：";
const char* const SHistoryReadFailed = "读取操作记录失败：";
const char* const SUnitUnknown = "当前单位不存在，无法确认预算指标。";

void ShowReadFailed(const std::string& error)
{
    Application->MessageBox(SReadFailed + error, SConfirmCaption, MB_OK | MB_ICONEXCLAMATION);
}

void ShowUnitUnknown()
{
    Application->MessageBox(SUnitUnknown, SConfirmCaption, MB_OK | MB_ICONEXCLAMATION);
}

void TReadFailures::Report(const std::string& error)
{
    // A hold goes before a round: the error is not entered in FTold, so reporting it again after
    // the hold can still show it.
    if (FHeld) {
        if (FHeld->empty())
            *FHeld = error;
        return;
    }
    if (FTold) {
        if (std::find(FTold->begin(), FTold->end(), error) != FTold->end())
            return;
        FTold->push_back(error);
    }
    ShowReadFailed(error);
}
