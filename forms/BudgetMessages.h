#pragma once
// The message boxes of the budget window: their captions and the messages
// that more than one place shows.

#include <optional>
#include <string>
#include <vector>

// Warnings, with an exclamation mark: what keeps an action from going on or
// what it could not do ("操作确认").
extern const char* const SConfirmCaption;
// The delete question and results ("提示信息").
extern const char* const SInfoCaption;

extern const char* const SReadFailed;  // followed by the database's error
extern const char* const SUnitUnknown;
// A history read that failed, told in the strip, followed by the error.
extern const char* const SHistoryReadFailed;

// "读取预算数据失败：" and the database's error.
void ShowReadFailed(const std::string& error);
// The current unit is not one of pubdept: nothing can be confirmed.
void ShowUnitUnknown();

// Tells read failures with ShowReadFailed; during a round each different error
// only once (showing the window reads the list twice).
class TReadFailures {
public:
    void Report(const std::string& error);

    class TRound {
    public:
        explicit TRound(TReadFailures& failures) : FFailures(failures) { FFailures.FTold.emplace(); }
        ~TRound() { FFailures.FTold.reset(); }
        TRound(const TRound&) = delete;
        TRound& operator=(const TRound&) = delete;

    private:
        TReadFailures& FFailures;
    };

    // While it lives nothing is shown: the first failure is kept, for the
    // caller to tell after what it tells first.
    class THold {
    public:
        explicit THold(TReadFailures& failures) : FFailures(failures) { FFailures.FHeld.emplace(); }
        ~THold() { FFailures.FHeld.reset(); }
        THold(const THold&) = delete;
        THold& operator=(const THold&) = delete;

        // The first error reported meanwhile; empty when none.
        const std::string& First() const { return *FFailures.FHeld; }

    private:
        TReadFailures& FFailures;
    };

private:
    std::optional<std::vector<std::string>> FTold; // set during a round
    std::optional<std::string> FHeld;              // set while held
};
