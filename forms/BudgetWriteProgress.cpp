/*
 * Gives a write its visible feedback without flashing a bar for quick ones. The constructor sets
 * the hourglass, Step shows the bar and locks the controls once the delay has passed, and End
 * undoes both before the destructor restores the cursor.
 */
#include "forms/BudgetWriteProgress.h"

#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/Globals.h"
#include "platform/ui/MessageStrip.h"

namespace {
constexpr auto ProgressAfter = std::chrono::milliseconds(500);
}

TBudgetWriteProgress::TBudgetWriteProgress(TMessageStrip* strip, std::vector<TControl*> locked)
    : FStrip(strip), FLocked(std::move(locked)), FCursor(Screen ? Screen->Cursor() : crDefault)
{
    if (Screen)
        Screen->SetCursor(crHourGlass);
}

TBudgetWriteProgress::~TBudgetWriteProgress()
{
    End();
    if (Screen)
        Screen->SetCursor(FCursor);
}

bool TBudgetWriteProgress::Step(int done, int total)
{
    if (!FStrip)
        return true;
    // The bar not being up yet means the controls are still unlocked, so their states are recorded
    // just once per showing.
    const bool first = !FStrip->ProgressShown();
    if (first && std::chrono::steady_clock::now() - FStart < ProgressAfter)
        return true;
    FStrip->ShowProgress(done, total); // takes the focus before the controls lock
    if (first)
        for (TControl* control : FLocked) {
            FWasEnabled.push_back(control->Enabled());
            control->SetEnabled(false);
        }
    if (Application)
        Application->ProcessMessages();
    if (Screen)
        Screen->SetCursor(crHourGlass); // a fill may have set it back meanwhile
    return !FStrip->Cancelled();
}

void TBudgetWriteProgress::End()
{
    if (!FStrip || !FStrip->ProgressShown())
        return;
    // FWasEnabled was filled in the order of FLocked, so index i pairs them; a control disabled
    // before the write stays disabled.
    for (size_t i = 0; i < FWasEnabled.size(); ++i)
        FLocked[i]->SetEnabled(FWasEnabled[i]);
    FWasEnabled.clear();
    FStrip->EndProgress(); // the focus goes back to a control given back
}
