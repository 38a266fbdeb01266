/*
 * Turns the row counts of a running fill into a throttled text in the message strip. The callback
 * and its copies share one state: a call with 0 rows starts the clock, later calls may show a
 * count, and the call with done set restores the earlier text.
 */
#include "forms/BudgetFillProgress.h"

#include "platform/core/Exception.h"
#include "platform/ui/Application.h"
#include "platform/ui/Globals.h"
#include "platform/ui/MessageStrip.h"

#include <chrono>
#include <memory>
#include <string>

namespace {

const char* const SFillProgress = "正在读取预算指标，已读取 %d 行……";
constexpr auto ShowAfter = std::chrono::milliseconds(500);
constexpr auto ShowEvery = std::chrono::milliseconds(100);

using TClock = std::chrono::steady_clock;

struct TFillState {
    TClock::time_point Start, Shown;
    bool Showing = false;
    std::string EarlierText;
};

void Report(TMessageStrip& strip, TFillState& state, int rows, bool done)
{
    const TClock::time_point now = TClock::now();
    if (done) {
        // A fill that ended before anything was shown leaves the strip untouched.
        if (state.Showing)
            strip.SetText(state.EarlierText);
        state.Showing = false;
        return;
    }
    if (rows == 0) {
        state.Start = now;
        return;
    }
    // Nothing shows at 499 ms; from 500 ms on a count may appear, then the next one no sooner than
    // 100 ms later.
    if (now - state.Start < ShowAfter || (state.Showing && now - state.Shown < ShowEvery))
        return;
    // Saved before the first count only; saved again later, it would hold a count instead of the
    // earlier text.
    if (!state.Showing)
        state.EarlierText = strip.Text();
    state.Showing = true;
    state.Shown = now;
    strip.SetText(Format(SFillProgress, {static_cast<long long>(rows)}));
    if (Application)
        Application->ProcessMessagesWithoutInput();
}

} // namespace

std::function<void(int rows, bool done)> BudgetFillProgress(TMessageStrip* strip)
{
    if (!strip)
        return {};
    auto state = std::make_shared<TFillState>();
    // The strip is held as a plain pointer, so it must outlive the callback.
    return [strip, state](int rows, bool done) { Report(*strip, *state, rows, done); };
}
