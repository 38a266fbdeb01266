#pragma once
// Telling the user how a confirm, withdraw or delete ended: a line in the
// window's message strip, and a message box when anything was not written.

#include "forms/BudgetStore.h"

#include <string>

class TMessageStrip;

enum class TBudgetAction { Confirm, Withdraw, Delete, Revert };

// The texts of one outcome; Caption empty when no box is due.
struct TBudgetWriteMessage {
    std::string StripText;
    std::string Text, Caption, Detail;
    int Flags = 0;
    std::string Error; // the database's full error, for the log only
};

// reportDeleted: a successful deletion gets its box (the host's ReportDeleted "1").
TBudgetWriteMessage BudgetWriteMessage(const TBudgetWriteResult& result, TBudgetAction action, bool reportDeleted);
// Shows the message: the strip line, then the box, if any.
void ShowBudgetWriteMessage(const TBudgetWriteMessage& message, TMessageStrip* strip);
