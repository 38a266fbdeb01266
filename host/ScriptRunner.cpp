/*
 * Carries out the parsed steps of a script on the host's active window. Run hands the steps one by
 * one to RunStep, which waits for lists still loading, lets Dispatch call the step's method and
 * then lets pending events run. Those methods return an empty string for success or the reason of
 * the failure, and the first reason ends the run. Answers for message boxes and dialogs are queued
 * in the presenter ahead of the step that needs them; the runner notes their script lines beside
 * them, so that an answer not taken can be reported.
 */
#include "host/ScriptRunner.h"

#include "host/ComponentLookup.h"
#include "host/Host.h"
#include "host/HostFrame.h"
#include "host/ScriptPresenter.h"
#include "host/TsvWriter.h"

#include "platform/core/Exception.h"
#include "platform/core/StringList.h"
#include "platform/grid/NextGrid.h"
#include "platform/grid/NumberFormat.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/KeyInput.h"
#include "platform/ui/Label.h"
#include "platform/ui/Menus.h"
#include "platform/ui/MessageStrip.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/TreeView.h"

#include <charconv>
#include <chrono>
#include <filesystem>
#include <thread>
#include <utility>

namespace {

// The window's first component of class T; without one, error says what is missing.
template <class T>
T* FindPart(const TCustomForm* window, const char* what, std::string& error)
{
    if (!window)
        return nullptr; // error already says why
    T* part = FindFirstOf<T>(window);
    if (!part)
        error = std::string("the window has no ") + what;
    return part;
}

bool ParseIndex(const std::string& text, int& index)
{
    const char* end = text.data() + text.size();
    auto [stop, code] = std::from_chars(text.data(), end, index);
    return code == std::errc() && stop == end;
}

// The item of that text, else the item of that index; -1 when neither.
int ItemOf(const TStrings& items, const std::string& item)
{
    // Text goes before index: with the items "2", "1", "0" the item "2" is index 0, not 2. Of
    // equal texts the first wins.
    for (int i = 0; i < items.Count(); ++i)
        if (items.Get(i) == item)
            return i;
    int index = -1;
    return ParseIndex(item, index) && index >= 0 && index < items.Count() ? index : -1;
}

// Depth first, the node whose text is code or starts with code and a space.
TTreeNode* FindNode(TTreeNode* node, const std::string& code)
{
    for (; node; node = node->GetNextSibling()) {
        const std::string& text = node->Text();
        // The added blank keeps code "10" from matching "101 Office", while "10" and "10 Office"
        // match. A node is tested before its children, and its children before its next sibling.
        if (text == code || text.rfind(code + " ", 0) == 0)
            return node;
        if (TTreeNode* found = FindNode(node->GetFirstChild(), code))
            return found;
    }
    return nullptr;
}

// The first visible check-box column; -1 when none.
int TickColumn(const TNextGrid& grid)
{
    for (int col = 0; col < grid.Columns().Count(); ++col)
        if (grid.Columns()[col]->IsCheckBox() && grid.Columns()[col]->Visible())
            return col;
    return -1;
}

// The innermost control of root's components that has the keyboard focus; nullptr when none.
const TControl* FocusedControl(const TComponent* root)
{
    const TControl* innermost = nullptr;
    int innermostDepth = -1;
    for (int i = 0; i < root->ComponentCount(); ++i) {
        TComponent* component = root->Components(i);
        if (const auto* control = As<TControl>(component); control && HasFocus(*control)) {
            int depth = 0;
            // HasFocus also holds for a control with the focus inside it, so a panel and the edit
            // on it both pass. The number of parents decides: with the panel at 1 and the edit at
            // 2, the edit is kept.
            for (const TControl* c = control; c->Parent(); c = c->Parent())
                ++depth;
            if (depth > innermostDepth) {
                innermost = control;
                innermostDepth = depth;
            }
        }
        if (const TControl* inner = FocusedControl(component); inner && !innermost)
            innermost = inner;
    }
    return innermost;
}

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// The grid column of that name, else of that caption; nullptr when none.
TNxColumn* ColumnNamed(const TNextGrid& grid, const std::string& column)
{
    if (TNxColumn* named = grid.Columns().FindColumn(column))
        return named;
    for (int col = 0; col < grid.Columns().Count(); ++col)
        if (grid.Columns()[col]->Header().Caption() == column)
            return grid.Columns()[col];
    return nullptr;
}

// The words of text, split at blanks; "" stands for the empty text.
std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    size_t at = 0;
    while ((at = text.find_first_not_of(" \t", at)) != std::string::npos) {
        const size_t end = std::min(text.find_first_of(" \t", at), text.size());
        const std::string word = text.substr(at, end - at);
        // A pair of quotes is the only way to write an empty value, as blanks merely separate: A
        // "" B gives "A", "" and "B".
        words.push_back(word == "\"\"" ? std::string() : word);
        at = end;
    }
    return words;
}

// "FROM..TO" with either number left out, or "empty", as a number column's filter.
bool ParseRange(const std::string& text, TColumnFilter& filter)
{
    if (text == "empty") {
        filter.EmptyOnly = true;
        return true;
    }
    // "100..200" sets both bounds, "..200" only To. ".." alone passes both calls of bound but sets
    // neither, and the last test refuses it. After a false result filter may hold one bound
    // already, so the caller must not use it.
    const size_t dots = text.find("..");
    if (dots == std::string::npos)
        return false;
    auto bound = [](const std::string& part, std::optional<double>& value) {
        if (part.empty())
            return true;
        double number;
        if (!ParseNumber(part, number))
            return false;
        value = number;
        return true;
    };
    return bound(text.substr(0, dots), filter.From) && bound(text.substr(dots + 2), filter.To) &&
           (filter.From || filter.To);
}

} // namespace

TScriptRunner::TScriptRunner(THost& host, TScriptPresenter& presenter, std::string baseDir)
    : FHost(host), FPresenter(presenter), FBaseDir(std::move(baseDir))
{
}

TScriptResult TScriptRunner::Run(const std::vector<TScriptStep>& steps)
{
    for (const TScriptStep& step : steps) {
        std::string message = RunStep(step);
        if (!message.empty())
            return {false, step.Line, step.Source, message};
    }
    // Reached only when the steps themselves have succeeded. An answer still queued means that an
    // expected message box or dialog did not come, and the first one left is reported under the
    // step that gave it.
    const struct { const std::vector<int>& Lines; const char* Message; } unused[] = {
        {FAnswerLines, "no message box took this answer"}, {FFileLines, "no dialog took this file"}};
    for (const auto& u : unused) {
        if (u.Lines.empty())
            continue;
        for (const TScriptStep& step : steps)
            if (step.Line == u.Lines.front())
                return {false, step.Line, step.Source, u.Message};
    }
    return {};
}

std::string TScriptRunner::RunStep(const TScriptStep& step)
{
    // History entries from this index on belong to this step; the two texts are emptied so that a
    // question of an earlier step is not blamed on this one.
    const size_t shownBefore = FPresenter.History.size();
    FPresenter.Unanswered.clear();
    FPresenter.UnansweredFile.clear();
    std::string message;
    try {
        // Reads the flag and clears it at once, so the leave that wait-rows gives lasts for the
        // next step only. Other steps first wait until the lists are complete; wait-rows does its
        // own waiting.
        const bool letRows = std::exchange(FLetRowsArrive, false);
        if (!letRows && step.Kind != TStepKind::WaitRows)
            message = WaitForLists();
        if (message.empty())
            message = Dispatch(step);
        // Runs inside the try block, and after a failed step too, so an exception that comes out
        // of the pending events, or a message box they raise, still counts for this step.
        Settle();
    } catch (const std::exception& error) {
        message = std::string("error: ") + error.what();
    }
    while (FAnswerLines.size() > FPresenter.Answers.size())
        FAnswerLines.erase(FAnswerLines.begin());
    while (FFileLines.size() > FPresenter.Files.size())
        FFileLines.erase(FFileLines.begin());
    if (!message.empty())
        return message;
    // Flags of -1 mark an error display, not a message box the script can expect; one during the
    // step fails it even when the step's method reported success.
    for (size_t i = shownBefore; i < FPresenter.History.size(); ++i)
        if (FPresenter.History[i].Flags == -1)
            return "error shown: " + FPresenter.History[i].Text;
    if (!FPresenter.Unanswered.empty())
        return "no answer for the question " + Quoted(FPresenter.Unanswered) + " (answered no)";
    if (!FPresenter.UnansweredFile.empty())
        return "no answer-file for the dialog " + Quoted(FPresenter.UnansweredFile) + " (cancelled)";
    return {};
}

std::string TScriptRunner::Dispatch(const TScriptStep& step)
{
    switch (step.Kind) {
    case TStepKind::Open: return Open(step.Target);
    case TStepKind::Click: return Click(step.Target);
    case TStepKind::Choose: return Choose(step.Target, step.Item);
    case TStepKind::SelectNode: return SelectNode(step.Target);
    case TStepKind::Tick: return SetTick(step.Row, true);
    case TStepKind::Untick: return SetTick(step.Row, false);
    case TStepKind::Key: return Key(step.Target, step.Item);
    case TStepKind::ExpectFocus: return ExpectFocus(step.Target);
    case TStepKind::Type: return Type(step.Target, step.Item);
    case TStepKind::Filter: return Filter(step.Target, step.Item);
    case TStepKind::ClickHeader: return ClickHeader(step.Target);
    case TStepKind::TickHeader: return TickHeader();
    case TStepKind::Answer:
        // Only queued, for a message box of a later step. The line goes in together with the
        // answer, as RunStep matches the two lists by length.
        FPresenter.Answers.push_back(step.Answer);
        FAnswerLines.push_back(step.Line);
        return {};
    case TStepKind::AnswerFile:
        FPresenter.Files.push_back(PathOf(step.Target));
        FFileLines.push_back(step.Line);
        return {};
    case TStepKind::ExpectMessage: return ExpectMessage(step);
    case TStepKind::ExpectText: return ExpectText(step.Target, step.Item);
    case TStepKind::WriteGrid: return WriteGrid(step.Target, step.Shown);
    case TStepKind::WriteTree: return WriteTree(step.Target);
    case TStepKind::WriteClipboard: return WriteClipboard(step.Target);
    case TStepKind::Screenshot: return Screenshot(step.Target);
    case TStepKind::WaitFile: return WaitFile(step.Target);
    case TStepKind::WaitRows: return WaitRows(step.Row);
    case TStepKind::Close: return CloseWindow();
    }
    return "unknown step";
}

std::string TScriptRunner::Open(const std::string& className)
{
    if (FHost.OpenWindow(className) != 0)
        return "the window " + className + " did not open";
    return {};
}

std::string TScriptRunner::Click(const std::string& name)
{
    TComponent* component = Named(name);
    if (!component)
        return "no component " + name;

    if (auto* item = As<TMenuItem>(component)) {
        if (std::string why = Unreachable(item); !why.empty())
            return why;
        item->Click();
        return {};
    }
    auto* control = As<TControl>(component);
    const bool clickable = As<TToolButton>(component) || As<TRadioButton>(component) || As<TSpeedButton>(component);
    if (!control || !clickable)
        return name + " is a " + component->ClassName() + ", not a button or menu item";
    if (std::string why = Unreachable(control); !why.empty())
        return why;
    if (auto* radio = As<TRadioButton>(component))
        radio->SetChecked(true); // a click checks it; on a checked one it does nothing
    else
        control->Click();
    return {};
}

std::string TScriptRunner::Choose(const std::string& name, const std::string& item)
{
    std::string error;
    // Searches the active window only, while Named would go on to the host frame.
    TCustomForm* window = Window(error);
    if (!window)
        return error;
    TComponent* component = FindNamed(window, name);
    if (!component)
        return "no component " + name;
    auto* combo = As<TComboBox>(component);
    auto* group = As<TRadioGroup>(component);
    if (!combo && !group)
        return name + " is a " + component->ClassName() + ", not a combo box or radio group";
    if (std::string why = Unreachable(static_cast<TControl*>(component)); !why.empty())
        return why;
    const int index = ItemOf(combo ? *combo->Items() : *group->Items(), item);
    if (index < 0)
        return name + " has no item " + Quoted(item);
    if (combo) {
        combo->SetItemIndex(index);
        combo->Change(); // a user's choice raises it, even of the current item
    } else {
        group->SetItemIndex(index);
    }
    return {};
}

std::string TScriptRunner::SelectNode(const std::string& code)
{
    std::string error;
    auto* tree = FindPart<TTreeView>(Window(error), "tree view", error);
    if (!tree)
        return error;
    if (std::string why = Unreachable(tree); !why.empty())
        return why;
    TTreeNode* node = code == "top" ? tree->GetFirstNode() : FindNode(tree->GetFirstNode(), code);
    if (!node)
        return "no tree node " + code;
    // The branches above the node are opened before it is selected, so that the selection does not
    // lie in a collapsed one; those already open are left alone.
    for (TTreeNode* parent = node->Parent(); parent; parent = parent->Parent())
        if (!parent->Expanded())
            parent->Expand();
    tree->SetSelected(node);
    return {};
}

std::string TScriptRunner::SetTick(int row, bool ticked)
{
    std::string error;
    auto* grid = FindPart<TNextGrid>(Window(error), "grid", error);
    if (!grid)
        return error;
    if (std::string why = Unreachable(grid); !why.empty())
        return why;
    const int col = TickColumn(*grid);
    if (col < 0)
        return grid->Name() + " has no check box column";
    if (row >= grid->RowCount())
        return "no row " + std::to_string(row) + " (" + std::to_string(grid->RowCount()) + " rows)";
    // UserToggleCell flips the cell, so it may be called only when the state differs; without this
    // test a tick on a ticked row would clear it. A cell text other than "True" counts as
    // unticked.
    if ((grid->Cells(col, row) == "True") == ticked)
        return {};
    if (!grid->UserToggleCell(col, row))
        return grid->Name() + " refused the edit of row " + std::to_string(row);
    return {};
}

std::string TScriptRunner::Key(const std::string& name, const std::string& keys)
{
    TComponent* component = Named(name);
    if (!component)
        return "no component " + name;
    auto* control = As<TControl>(component);
    if (!control)
        return name + " is a " + component->ClassName() + ", not a control";
    if (std::string why = Unreachable(control); !why.empty())
        return why;
    std::string error;
    SendKeys(*control, keys, error);
    return error;
}

std::string TScriptRunner::Type(const std::string& name, const std::string& text)
{
    TComponent* component = Named(name);
    if (!component)
        return "no component " + name;
    auto* edit = As<TEdit>(component);
    if (!edit)
        return name + " is a " + component->ClassName() + ", not an edit";
    if (std::string why = Unreachable(edit); !why.empty())
        return why;
    edit->SetText(text);
    return {};
}

TNextGrid* TScriptRunner::ReachableGrid(std::string& error) const
{
    auto* grid = FindPart<TNextGrid>(Window(error), "grid", error);
    if (!grid)
        return nullptr;
    // Replaces error by the reason why the grid cannot be used; an empty one means that it can, so
    // error and result agree for the callers.
    error = Unreachable(grid);
    return error.empty() ? grid : nullptr;
}

std::string TScriptRunner::Filter(const std::string& column, const std::string& values)
{
    std::string error;
    TNextGrid* grid = ReachableGrid(error);
    if (!grid)
        return error;
    TNxColumn* target = ColumnNamed(*grid, column);
    if (!target || target->IsCheckBox())
        return grid->Name() + " has no column " + column + " to filter";
    // For clear, the filter goes to the grid as it was created, without bounds or values, which
    // removes the column's filter. The word is tested before the column's type, so it works for
    // number and text columns alike.
    TColumnFilter filter;
    if (values != "clear") {
        if (As<TNxNumberColumn>(target)) {
            if (!ParseRange(values, filter))
                return "a number column takes FROM..TO or empty, not " + values;
        } else {
            filter.Values = Words(values);
        }
    }
    grid->SetColumnFilter(target->Index(), filter);
    return {};
}

std::string TScriptRunner::ClickHeader(const std::string& column)
{
    std::string error;
    TNextGrid* grid = ReachableGrid(error);
    if (!grid)
        return error;
    TNxColumn* target = ColumnNamed(*grid, column);
    if (!target || !target->Visible())
        return grid->Name() + " shows no column " + column;
    // Only a step right after wait-rows can get here with rows still arriving, as RunStep waits
    // before the others.
    if (grid->RowsArriving())
        return grid->Name() + " does not sort while its rows arrive";
    grid->ClickHeader(target->Index());
    return {};
}

std::string TScriptRunner::TickHeader()
{
    std::string error;
    TNextGrid* grid = ReachableGrid(error);
    if (!grid)
        return error;
    const int col = grid->TickColumn();
    if (col < 0)
        return grid->Name() + " has no tick column";
    if (grid->RowsArriving())
        return grid->Name() + " takes no ticks while its rows arrive";
    grid->ClickHeader(col);
    return {};
}

std::string TScriptRunner::ExpectFocus(const std::string& name)
{
    TComponent* component = Named(name);
    if (!component)
        return "no component " + name;
    auto* control = As<TControl>(component);
    if (!control)
        return name + " is a " + component->ClassName() + ", not a control";
    if (HasFocus(*control))
        return {};
    std::string error;
    const TCustomForm* window = Window(error);
    // From here on the step has failed; the search only finds out which control to name, first in
    // the active window and then in the frame.
    const TControl* focused = window ? FocusedControl(window) : nullptr;
    if (!focused)
        focused = FocusedControl(FHost.Frame());
    return focused ? "the focus is on " + focused->Name() : "no control of the window has the focus";
}

std::string TScriptRunner::ExpectMessage(const TScriptStep& step)
{
    const auto& shown = FPresenter.History;
    const TRecordingPresenter::Shown* last = nullptr;
    // Looks at the entries since the previous expect-message and keeps the last message box,
    // passing over error displays. With FExpectedUpTo at 2 and 4 entries, 2 and 3 are looked at,
    // and the next expect-message starts at 4.
    for (size_t i = FExpectedUpTo; i < shown.size(); ++i)
        if (shown[i].Flags != -1)
            last = &shown[i];
    FExpectedUpTo = shown.size();
    if (!last)
        return "no message box was shown";
    // Without a caption in the script, whatever the box had will do. A given one must be equal:
    // the trailing star works for the text alone.
    const bool captionMatches = !step.Caption || *step.Caption == last->Caption;
    if (!TextMatches(step.Target, last->Text) || !captionMatches)
        return "the last message box was " + Quoted(last->Text) + " with caption " + Quoted(last->Caption);
    return {};
}

std::string TScriptRunner::ExpectText(const std::string& name, const std::string& text)
{
    TComponent* component = Named(name);
    if (!component)
        return "no component " + name;
    if (!As<TLabel>(component) && !As<TPanel>(component) && !As<TMessageStrip>(component))
        return name + " is a " + component->ClassName() + ", not a label or panel";
    const std::string& caption = static_cast<TControl*>(component)->Caption();
    if (!TextMatches(text, caption))
        return name + " reads " + Quoted(caption);
    return {};
}

std::string TScriptRunner::WriteGrid(const std::string& file, bool shown)
{
    std::string error;
    // ReachableGrid is not used: writing only reads the grid, so a disabled or hidden one will do.
    auto* grid = FindPart<TNextGrid>(Window(error), "grid", error);
    if (!grid)
        return error;
    WriteGridTsv(*grid, shown ? TGridTexts::Shown : TGridTexts::ReadBack, PathOf(file), error);
    return error;
}

std::string TScriptRunner::WriteTree(const std::string& file)
{
    std::string error;
    auto* tree = FindPart<TTreeView>(Window(error), "tree view", error);
    if (!tree)
        return error;
    WriteTreeText(*tree, PathOf(file), error);
    return error;
}

std::string TScriptRunner::WriteClipboard(const std::string& file)
{
    std::string error;
    WriteClipboardText(PathOf(file), error);
    return error;
}

std::string TScriptRunner::Screenshot(const std::string& file)
{
    if (!SaveScreenshot(FHost.Frame(), PathOf(file)))
        return "cannot save the screenshot " + PathOf(file);
    return {};
}

std::string TScriptRunner::WaitFile(const std::string& file)
{
    const std::string path = PathOf(file);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // A file that is there already ends the step at once. Existence is the only condition,
    // whatever the file holds by then, and an error of exists itself is thrown and turned into a
    // message by RunStep.
    while (!std::filesystem::exists(path)) {
        if (std::chrono::steady_clock::now() > deadline)
            return path + " did not appear within a minute";
        FHost.App()->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

std::string TScriptRunner::CloseWindow()
{
    std::string error;
    TCustomForm* window = Window(error);
    if (!window)
        return error;
    // Success is read from the number of windows: 2 before and still 2 afterwards means that the
    // window stayed. Settle must run in between, since a window may go only when its events are
    // handled, and the window pointer must not be used after that.
    const int before = FHost.Frame()->MDIChildCount();
    window->Close();
    Settle();
    if (FHost.Frame()->MDIChildCount() == before)
        return "the window did not close";
    return {};
}

TComponent* TScriptRunner::Named(const std::string& name) const
{
    std::string error;
    TCustomForm* window = Window(error);
    TComponent* component = window ? FindNamed(window, name) : nullptr;
    // The active window goes before the host frame, so a name found in both means the window's
    // component. The error text is dropped because callers have their own message for a null
    // result.
    return component ? component : FindNamed(FHost.Frame(), name);
}

TCustomForm* TScriptRunner::Window(std::string& error) const
{
    TCustomForm* window = FHost.Frame()->ActiveMDIChild();
    if (!window)
        error = "no window is open";
    return window;
}

std::string TScriptRunner::PathOf(const std::string& file) const
{
    const std::filesystem::path path(file);
    return path.is_absolute() ? file : (std::filesystem::path(FBaseDir) / path).string();
}

// Several rounds, because handling one event can post another. It stops as soon as a list is
// loading, as each further round could bring rows in and change the state that wait-rows stopped
// at.
void TScriptRunner::Settle()
{
    // A list still arriving goes on in the steps' waits.
    for (int i = 0; i < 5 && !ArrivingGrid(); ++i)
        FHost.App()->ProcessMessages();
}

TNextGrid* TScriptRunner::ArrivingGrid() const
{
    const TCustomForm* window = FHost.Frame() ? FHost.Frame()->ActiveMDIChild() : nullptr;
    if (!window)
        return nullptr;
    // The cast holds because the condition accepts only a TNextGrid. A grid of a window that is
    // not active is not noticed, and so not waited for.
    return static_cast<TNextGrid*>(FindFirst(window, [](TComponent* c) {
        auto* grid = As<TNextGrid>(c);
        return grid && grid->RowsArriving();
    }));
}

std::string TScriptRunner::WaitForLists()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    // The grid is looked up afresh in each round, since handling events can finish it or close its
    // window. With two lists loading, the second is found once the first is complete, and both
    // share the ten minutes.
    while (TNextGrid* grid = ArrivingGrid()) {
        if (std::chrono::steady_clock::now() > deadline)
            return "the rows of " + grid->Name() + " did not all arrive within ten minutes";
        FHost.App()->ProcessMessages();
    }
    return {};
}

std::string TScriptRunner::WaitRows(int rows)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    // The loop ends when enough rows are there or when no list is loading, so a complete list with
    // fewer rows than asked for is a success too. The count is tested before the deadline.
    while (TNextGrid* grid = ArrivingGrid()) {
        if (grid->DataRowCount() >= rows)
            break;
        if (std::chrono::steady_clock::now() > deadline)
            return std::to_string(rows) + " rows did not arrive within ten minutes";
        FHost.App()->ProcessMessages();
    }
    // Set after RunStep has cleared the flag for this step, so it is the following step that finds
    // it.
    FLetRowsArrive = true;
    return {};
}
