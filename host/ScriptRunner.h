#pragma once
// Replays script steps on the host's active window, as a user would: through
// the window's components found by name, never around their rules.

#include "host/Script.h"

#include <string>
#include <vector>

class TComponent;
class TCustomForm;
class THost;
class TNextGrid;
class TScriptPresenter;

struct TScriptResult {
    bool Ok = true;
    int Line = 0;            // the failing step's line
    std::string Source;      // the failing step as written
    std::string Message;     // why it failed
};

class TScriptRunner {
public:
    // host and presenter (the host application's) must outlive the runner;
    // relative file names are taken from baseDir.
    TScriptRunner(THost& host, TScriptPresenter& presenter, std::string baseDir);

    // Runs the steps in order; stops at the first that fails. Answers that no
    // message box used fail the run at their answer step.
    TScriptResult Run(const std::vector<TScriptStep>& steps);
    // Runs one step and lets the event loop settle; empty when it succeeded,
    // otherwise why it failed.
    std::string RunStep(const TScriptStep& step);

private:
    std::string Dispatch(const TScriptStep& step);
    std::string Open(const std::string& className);
    std::string Click(const std::string& name);
    std::string Choose(const std::string& name, const std::string& item);
    std::string SelectNode(const std::string& code);
    std::string SetTick(int row, bool ticked);
    std::string Key(const std::string& name, const std::string& keys);
    std::string Type(const std::string& name, const std::string& text);
    std::string Filter(const std::string& column, const std::string& values);
    std::string ClickHeader(const std::string& column);
    std::string TickHeader();
    // The active window's grid, reachable by the user; nullptr with the reason in error.
    TNextGrid* ReachableGrid(std::string& error) const;
    std::string ExpectFocus(const std::string& name);
    std::string ExpectMessage(const TScriptStep& step);
    std::string ExpectText(const std::string& name, const std::string& text);
    std::string WriteGrid(const std::string& file, bool shown);
    std::string WriteTree(const std::string& file);
    std::string WriteClipboard(const std::string& file);
    std::string Screenshot(const std::string& file);
    std::string WaitFile(const std::string& file);
    std::string WaitRows(int rows);
    // The active window's grids are all complete; false with the reason after ten minutes.
    std::string WaitForLists();
    // A grid of the active window whose rows still arrive; nullptr when none.
    TNextGrid* ArrivingGrid() const;
    std::string CloseWindow();

    // The active MDI child; nullptr with a message when no window is open.
    TCustomForm* Window(std::string& error) const;
    // The active window's component of that name, else the frame's; nullptr when neither has one.
    TComponent* Named(const std::string& name) const;
    std::string PathOf(const std::string& file) const;
    void Settle();

    THost& FHost;
    TScriptPresenter& FPresenter;
    std::string FBaseDir;
    size_t FExpectedUpTo = 0;        // message boxes before this one were looked at by expect-message
    std::vector<int> FAnswerLines;   // lines of the answers still queued
    std::vector<int> FFileLines;     // lines of the file answers still queued
    bool FLetRowsArrive = false;     // after wait-rows: the next step runs before the list is complete
};
