#pragma once
// A long list fill as the user sees it: once it has run half a second, the
// message strip tells the rows read so far and the window is kept painted
// (the user's clicks and keys wait for the end); at the end the strip shows
// its earlier text again. The rows appear in the list when the fill ends.

#include <functional>

class TMessageStrip;

// For TNextGridManager::OnFillProgress; strip may be null (nothing is shown).
std::function<void(int rows, bool done)> BudgetFillProgress(TMessageStrip* strip);
