#pragma once
// The automation script of budget-host --script: one step a line, as a user
// would work the open window. Blank lines and lines starting with # are skipped.
//
//   open CLASS                   open the plug-in window of that class
//   click NAME                   click a tool button, menu item (popup menu items
//                                too), radio button or speed button; a disabled or
//                                hidden one fails the step
//   choose NAME ITEM             choose a combo box or radio group item by its text
//                                or, failing that, by its 0-based index
//   select-node CODE | top       select the tree node whose text is CODE or starts
//                                with "CODE "; top selects the first node
//   tick ROW / untick ROW        tick or untick the check box of a grid row
//                                (0-based) through the grid's edit rules; a refused
//                                edit fails the step, a row already so is left as is
//   key NAME KEYS                give NAME the keyboard focus and type KEYS there, a
//                                key sequence in Qt's text form ("Esc", "Ctrl+Insert",
//                                "Tab, Space"), through the toolkit's shortcut handling
//   expect-focus NAME            fail unless the keyboard focus is on NAME or inside it
//   type NAME [TEXT]             set an edit's text as if typed (nothing: empty it)
//   filter COLUMN VALUE... | clear
//                                show only the grid rows whose cell of that column
//                                (by name or caption) is one of the values; for a
//                                number column FROM..TO (either may be left out) or
//                                empty; clear removes the column's filter
//   click-header COLUMN          click that column's header (sorts by it)
//   tick-header                  click the tick column's header box
//   answer yes|no|ok|cancel      the answer to the next message box
//   answer-file PATH             the answer to the next save or print dialog
//   expect-message TEXT [| CAPTION]
//                                fail unless the last message box since the previous
//                                expect-message had that text (and caption); a
//                                trailing * matches any rest
//   expect-text NAME [TEXT]      fail unless the caption of that label, panel or message strip is
//                                TEXT (a trailing * matches any rest)
//   write-grid FILE [shown]      the grid as TSV: column names, then each row's cells;
//                                shown: the visible columns in screen order, cells as
//                                displayed
//   write-tree FILE              each tree node's text, two spaces per level
//   write-clipboard FILE         the clipboard's text
//   screenshot FILE              the host frame as PNG
//   wait-file PATH               wait, the window working on, until PATH exists
//                                (at most a minute)
//   wait-rows N                  wait until the list has N rows (or is complete);
//                                the next step runs without waiting for the rest
//                                (every other step waits until the list is complete)
//   close                        close the active window
//
// Relative file names are taken from the script file's folder.

#include <optional>
#include <string>
#include <vector>

enum class TStepKind {
    Open, Click, Choose, SelectNode, Tick, Untick, Key, ExpectFocus, Type, Filter, ClickHeader, TickHeader, Answer, AnswerFile, ExpectMessage, ExpectText,
    WriteGrid, WriteTree, WriteClipboard, Screenshot, WaitFile, WaitRows, Close
};

struct TScriptStep {
    int Line = 0;               // 1-based line in the script
    TStepKind Kind = TStepKind::Close;
    std::string Source;         // the line as written, trimmed
    std::string Target;         // class, component name, node code, message or file name
    std::string Item;           // choose: item text or index; expect-text: the caption; key: the keys;
                                // type: the text; filter: the values
    bool Shown = false;         // write-grid: as displayed
    int Row = -1;               // tick, untick; wait-rows: the rows
    int Answer = 0;             // answer: IDYES, IDNO, IDOK or IDCANCEL
    std::optional<std::string> Caption; // expect-message
};

struct TScriptError {
    int Line = 0;
    std::string Message;
};

// Whether text is what pattern expects: equal, or with a pattern ending in *
// starting with what comes before the *.
bool TextMatches(const std::string& pattern, const std::string& text);

// The usage lines of the steps, for --help.
std::string ScriptStepsUsage();

// Parses the whole script; false with the first bad line in error.
bool ParseScript(const std::string& text, std::vector<TScriptStep>& steps, TScriptError& error);
