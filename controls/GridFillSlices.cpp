// The fill of TNextGridManager read in slices from the event loop.
#include "controls/gunNextGridManager.h"

#include "controls/GridFillGuard.h"
#include "controls/GridRowWriter.h"

#include "platform/core/Log.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/RowCursor.h"
#include "platform/db/StatementLog.h"
#include "platform/grid/NextGrid.h"
#include "platform/ui/Timer.h"

#include <algorithm>
#include <chrono>
#include <climits>

namespace {
// The rows the first screen shows, read before StartFill returns.
constexpr int FirstScreenRows = 100;
// The first slice reads this long, each further one twice as long up to the
// longest, or twice as long as its rows took to reach the view the time
// before: the window answers between slices, and the fewer slices, the less
// the view's catching up and painting between them costs.
constexpr double SliceMs = 12, LongestSliceMs = 96;
constexpr int MaxBlockRows = 65536;

using TClock = std::chrono::steady_clock;

double MsSince(TClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}
} // namespace

void TNextGridManager::StartFill(TNextGrid* grid, const std::string& sql, const TParamValues& params,
                                 bool showTotals, bool halveTotals, bool numberRows)
{
    CancelFill();
    FSliceMs = FFlushMs = 0; // each fill's slices grow from the shortest
    if (!FSliceTimer) {
        FSliceTimer.reset(Create<TTimer>(nullptr));
        FSliceTimer->OnTimer = [this](TObject*) { ReadSlice(); };
    }
    FSliceTimer->SetInterval(0);
    std::string error;
    bool ended = true;
    {
        TFillGuard guard(grid);
        PrepareFill(grid, showTotals, halveTotals, numberRows);
        FFillGrid = grid;
        grid->SetRowsArriving(true);
        if (!OpenCursor(sql, params, FFillCursor)) {
            error = FOpenError;
        } else {
            FFillWriter = std::make_unique<TGridRowWriter>(grid, FDefinitions, numberRows, OnRowRead);
            try {
                ended = FFillWriter->Read(*FFillCursor, FirstScreenRows, FirstScreenRows, {});
                FFillWriter->Trim();
            } catch (const std::exception& failure) {
                LogStatementError("TNextGridManager", sql, params, std::current_exception());
                error = failure.what();
            }
        }
    }
    if (OnRowsAppended && FFillWriter)
        OnRowsAppended(FFillWriter->Rows());
    if (ended || !error.empty())
        EndFill(error);
    else
        FSliceTimer->SetEnabled(true);
}

void TNextGridManager::ReadSlice()
{
    if (!FFillGrid)
        return;
    const TClock::time_point start = TClock::now();
    FSliceMs = FSliceMs == 0 ? SliceMs : std::min(2 * FSliceMs, LongestSliceMs);
    const double budget = std::max(FSliceMs, 2 * FFlushMs);
    bool ended = false;
    std::string error;
    TClock::time_point read;
    {
        TGridUpdate update(*FFillGrid);
        try {
            ended = FFillWriter->Read(*FFillCursor, INT_MAX, MaxBlockRows, [&] { return MsSince(start) >= budget; });
        } catch (const std::exception& failure) {
            const auto* database = dynamic_cast<const EDatabaseError*>(&failure);
            FFillStopped = database && database->Stopped(); // nothing wrong with the rows
            if (!FFillStopped)
                Log(TLogLevel::Error, "TNextGridManager: the rows stopped half way: " +
                                          DescribeException(std::current_exception()));
            error = failure.what();
        }
        FFillWriter->Trim();
        read = TClock::now();
    }
    FFlushMs = MsSince(read);
    // While the server has no row ready, the slices come a little apart.
    FSliceTimer->SetInterval(!ended && error.empty() && !FFillCursor->RowReady() ? 1 : 0);
    if (OnRowsAppended)
        OnRowsAppended(FFillWriter->Rows());
    if (ended || !error.empty())
        EndFill(error);
}

void TNextGridManager::EndFill(const std::string& error)
{
    TNextGrid* grid = FFillGrid;
    FSliceTimer->SetEnabled(false);
    FFillCursor.reset(); // the statement ends before anything else runs
    FFillWriter.reset();
    {
        TGridUpdate update(*grid);
        grid->ReserveRows(grid->RowCount()); // gives back the room made ahead
        if (error.empty() && FTotalsRequested && HasNumbers() && grid->RowCount() > 0)
            AppendTotals(grid);
    }
    FFillGrid = nullptr;
    grid->SetRowsArriving(false);
    if (error.empty() && grid->RowCount() > 0)
        grid->SelectRow(0);
    if (OnFillEnd)
        OnFillEnd(error);
}

void TNextGridManager::CancelFill()
{
    if (!FFillGrid)
        return;
    FSliceTimer->SetEnabled(false);
    FFillCursor.reset();
    FFillWriter.reset();
    FFillGrid->SetRowsArriving(false);
    FFillGrid = nullptr;
}
