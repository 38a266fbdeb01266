#pragma once
// One click's write as the user sees it: the hourglass from the click to the
// end of the refresh, and once the write takes longer than half a second a
// progress bar in the message strip, chunk by chunk, with the window kept
// painted and Esc or Cancel to cancel. The given controls take no input
// meanwhile.

#include "forms/BudgetStore.h"

#include <chrono>
#include <vector>

class TControl;
class TMessageStrip;

class TBudgetWriteProgress {
public:
    TBudgetWriteProgress(TMessageStrip* strip, std::vector<TControl*> locked);
    // Hides the bar, gives the controls back and the normal cursor.
    ~TBudgetWriteProgress();
    TBudgetWriteProgress(const TBudgetWriteProgress&) = delete;
    TBudgetWriteProgress& operator=(const TBudgetWriteProgress&) = delete;

    // For the store: shows the state and lets the window work; false once cancelled.
    bool Step(int done, int total);
    TBudgetProgress Callback()
    {
        return [this](int done, int total) { return Step(done, total); };
    }
    // The write is over; the hourglass stays until destruction.
    void End();

private:
    TMessageStrip* FStrip;
    std::vector<TControl*> FLocked;
    std::vector<bool> FWasEnabled;
    const std::chrono::steady_clock::time_point FStart = std::chrono::steady_clock::now();
    int FCursor;
};
