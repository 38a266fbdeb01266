/*
 * Turns the text of an automation script into a list of steps, and holds the usage text and the
 * pattern test that go with them. ParseScript cuts the text into lines, looks each first word up
 * in the StepNames table and leaves the rest of the line to ParseArgument, which fills the fields
 * that this kind of step uses. Parsing ends at the first bad line, with its number and a message.
 * Names, columns and files are not looked up here, so a script can parse well and still fail when
 * it runs.
 */
#include "host/Script.h"

#include "platform/ui/Types.h"

#include <charconv>

namespace {

const char* const Blanks = " \t";

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(Blanks);
    if (first == std::string::npos)
        return {};
    // For "  a b " first is 2 and the last non-blank is at 4, so 3 characters are taken: "a b".
    return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

// Splits off the first word; the rest is trimmed.
void SplitWord(const std::string& text, std::string& word, std::string& rest)
{
    // Expects text without leading blanks, since one would make the word empty; ParseScript trims
    // the line first, and ParseArgument can split the trimmed rest again.
    const size_t end = text.find_first_of(Blanks);
    word = text.substr(0, end);
    rest = end == std::string::npos ? std::string() : Trim(text.substr(end));
}

// The whole text must be a number from 0 up that fits an int: "12x" stops early, "-1" fails the
// last test, and a leading blank, a plus sign or an overflow fails in from_chars. On "12x" row has
// already been set to 12, so it means something only when the result is true.
bool ParseRow(const std::string& text, int& row)
{
    const char* end = text.data() + text.size();
    auto [stop, code] = std::from_chars(text.data(), end, row);
    return code == std::errc() && stop == end && row >= 0;
}

// One word of the script language. Argument serves twice: ParseScript takes it as the sign that
// something must follow the word, and puts it into the message when nothing does.
struct TStepName {
    const char* Word;
    TStepKind Kind;
    const char* Argument; // what the step needs after its word; nullptr for nothing
};

// Words are matched exactly, case included. A new step also needs a case in
// TScriptRunner::Dispatch, its line in ScriptStepsUsage and, when its argument is more than one
// Target, a case in ParseArgument. For type and expect-text only the name is asked for here, as
// what follows it may be left out.
const TStepName StepNames[] = {
    {"open", TStepKind::Open, "a window class"},
    {"click", TStepKind::Click, "a component name"},
    {"choose", TStepKind::Choose, "a component name and an item"},
    {"select-node", TStepKind::SelectNode, "a unit code or top"},
    {"tick", TStepKind::Tick, "a row number"},
    {"untick", TStepKind::Untick, "a row number"},
    {"key", TStepKind::Key, "a component name and keys"},
    {"expect-focus", TStepKind::ExpectFocus, "a component name"},
    {"type", TStepKind::Type, "a component name"},
    {"filter", TStepKind::Filter, "a column and values"},
    {"click-header", TStepKind::ClickHeader, "a column"},
    {"tick-header", TStepKind::TickHeader, nullptr},
    {"answer", TStepKind::Answer, "yes, no, ok or cancel"},
    {"answer-file", TStepKind::AnswerFile, "a file name"},
    {"expect-message", TStepKind::ExpectMessage, "a message text"},
    {"expect-text", TStepKind::ExpectText, "a component name"},
    {"write-grid", TStepKind::WriteGrid, "a file name"},
    {"write-tree", TStepKind::WriteTree, "a file name"},
    {"write-clipboard", TStepKind::WriteClipboard, "a file name"},
    {"screenshot", TStepKind::Screenshot, "a file name"},
    {"wait-file", TStepKind::WaitFile, "a file name"},
    {"wait-rows", TStepKind::WaitRows, "a number of rows"},
    {"close", TStepKind::Close, nullptr},
};

// Fills the step's fields from the text after its word; false with a message.
bool ParseArgument(TScriptStep& step, const std::string& rest, std::string& message)
{
    switch (step.Kind) {
    case TStepKind::Choose:
    case TStepKind::Key: {
        // Only the first word is split off, so an item may hold blanks: "choose Box1 Two words"
        // gives Target "Box1" and Item "Two words".
        SplitWord(rest, step.Target, step.Item);
        if (step.Item.empty()) {
            message = step.Kind == TStepKind::Key ? "key needs a component name and keys"
                                                  : "choose needs a component name and an item";
            return false;
        }
        return true;
    }
    case TStepKind::Tick:
    case TStepKind::Untick:
    case TStepKind::WaitRows:
        if (!ParseRow(rest, step.Row)) {
            message = (step.Kind == TStepKind::WaitRows ? "not a number of rows: " : "not a row number: ") + rest;
            return false;
        }
        return true;
    case TStepKind::Answer: {
        const struct { const char* Word; int Answer; } answers[] = {
            {"yes", IDYES}, {"no", IDNO}, {"ok", IDOK}, {"cancel", IDCANCEL}};
        for (const auto& a : answers)
            if (rest == a.Word) {
                step.Answer = a.Answer;
                return true;
            }
        message = "answer needs yes, no, ok or cancel, not " + rest;
        return false;
    }
    case TStepKind::ExpectText:
    case TStepKind::Type:
        // An empty Item is valid here: type then empties the edit, and expect-text expects an
        // empty caption.
        SplitWord(rest, step.Target, step.Item);
        return true;
    case TStepKind::Filter:
        // The values stay one text, because it takes the grid's column to tell whether they are
        // words or a number range; TScriptRunner::Filter decides that.
        SplitWord(rest, step.Target, step.Item);
        if (step.Item.empty()) {
            message = "filter needs a column and values, or clear";
            return false;
        }
        return true;
    case TStepKind::WriteGrid: {
        const std::string shown = " shown";
        // The blank in front of shown is part of the test, and the rest must be longer than it:
        // "write-grid shown" writes a file named shown, while "out.tsv shown" has 13 characters,
        // matches from position 7 and leaves "out.tsv".
        step.Shown = rest.size() > shown.size() && rest.compare(rest.size() - shown.size(), shown.size(), shown) == 0;
        step.Target = step.Shown ? Trim(rest.substr(0, rest.size() - shown.size())) : rest;
        return true;
    }
    case TStepKind::ExpectMessage: {
        // The last bar divides, so a message text may hold bars itself: "A | B | C" means text "A
        // | B" and caption "C".
        const size_t bar = rest.rfind('|');
        step.Target = Trim(rest.substr(0, bar));
        // Without a bar Caption stays unset and the caption is not compared; with a bar and
        // nothing after it, an empty caption is expected.
        if (bar != std::string::npos)
            step.Caption = Trim(rest.substr(bar + 1));
        return true;
    }
    default:
        // The rest is kept whole, so file names may hold blanks. A step without an argument gets
        // an empty Target.
        step.Target = rest;
        return true;
    }
}

} // namespace

bool TextMatches(const std::string& pattern, const std::string& text)
{
    // The prefix is the pattern without its star. "Saved*" compares 5 characters, so "Saved 3
    // rows" matches and "Save" does not, being shorter; "*" alone compares none and matches
    // whatever the text is.
    if (!pattern.empty() && pattern.back() == '*')
        return text.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    return pattern == text;
}

std::string ScriptStepsUsage()
{
    return "Script steps (one a line; blank lines and lines starting with # are skipped):\n"
           "  open CLASS               open the plug-in window of that class\n"
           "  click NAME               click a tool button, menu item, popup menu item,\n"
           "                           radio button or speed button of the active window;\n"
           "                           a disabled or hidden one fails the step\n"
           "  choose NAME ITEM         choose a combo box or radio group item by its text\n"
           "                           or, when no item has that text, by its 0-based index\n"
           "  select-node CODE|top     select the tree node whose text is CODE or starts\n"
           "                           with \"CODE \"; top selects the first node\n"
           "  tick ROW, untick ROW     tick or untick a grid row's check box (rows from 0)\n"
           "                           through the grid's edit rules; a refused edit fails\n"
           "  key NAME KEYS            give NAME the keyboard focus (activating its window)\n"
           "                           and type KEYS, a key sequence in Qt's text form\n"
           "                           (Esc, Ctrl+Insert, Space, Shift+Tab; up to four keys\n"
           "                           separated by commas: Tab, Tab), each key to the\n"
           "                           widget that has the focus then, through the\n"
           "                           toolkit's shortcut handling first\n"
           "  expect-focus NAME        fail unless the keyboard focus is on NAME or inside it\n"
           "  type NAME [TEXT]         set an edit's text as if typed (no TEXT empties it)\n"
           "  filter COLUMN VALUE...   show only the grid rows whose cell in COLUMN (a column\n"
           "                           name or caption) is one of the values, separated by\n"
           "                           blanks (\"\" for an empty cell); for a number column\n"
           "                           FROM..TO (either may be left out) or empty\n"
           "  filter COLUMN clear      remove the column's filter\n"
           "  click-header COLUMN      click the column's header, as a user sorts by it\n"
           "  tick-header              click the box in the tick column's header: ticks\n"
           "                           every row shown, or clears them when all are ticked\n"
           "  answer yes|no|ok|cancel  the answer to the next message box (a message box\n"
           "                           with only OK needs none; an unanswered question is\n"
           "                           answered no or cancel and fails the step)\n"
           "  answer-file PATH         the answer to the next save or print dialog: the file\n"
           "                           to write (a dialog without an answer fails the step)\n"
           "  expect-message TEXT [| CAPTION]\n"
           "                           fail unless the last message box shown since the\n"
           "                           previous expect-message had that text and caption;\n"
           "                           a TEXT ending in * matches every text starting so\n"
           "  expect-text NAME [TEXT]  fail unless the caption of that label, panel or\n"
           "                           message strip is TEXT; nothing after NAME\n"
           "                           expects an empty caption, a trailing * a prefix\n"
           "  write-grid FILE [shown]  the grid as TSV: the column names, then each row's\n"
           "                           cell texts as read back (tabs and line breaks in a\n"
           "                           cell written as \\t and \\n, a backslash as \\\\);\n"
           "                           with shown, only the visible columns in their screen\n"
           "                           order and the cells as displayed (470,692.85)\n"
           "  write-tree FILE          each tree node's text, indented two spaces a level\n"
           "  write-clipboard FILE     the clipboard's text as it is (after 复制 or Ctrl+Insert)\n"
           "  screenshot FILE          the host frame as PNG\n"
           "  wait-file FILE           pause, the window working on, until FILE exists\n"
           "                           (so that another program can act between two steps);\n"
           "                           fails after a minute\n"
           "  wait-rows N              wait until the list holds N rows, or is complete; the\n"
           "                           next step then runs while the rest arrives (every\n"
           "                           other step first waits until the list is complete)\n"
           "  close                    close the active window\n"
           "Relative file names are taken from the script file's folder. Every step runs on\n"
           "the active window. The first failing step stops the run: its line and the reason\n"
           "go to stderr and the exit code is 1.\n";
}

bool ParseScript(const std::string& text, std::vector<TScriptStep>& steps, TScriptError& error)
{
    // Steps read before a bad line stay in the vector when the result is false. A text without
    // steps gives true and an empty vector.
    steps.clear();
    size_t start = 0;
    // A UTF-8 byte order mark would otherwise become part of the first word. Searching backwards
    // from position 0 tests only the start of the text.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        start = 3;
    // Less or equal lets the piece after the last line feed be read too, even when it is empty. At
    // the end of the text end equals the size, start becomes size + 1 and the loop stops.
    for (int line = 1; start <= text.size(); ++line) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string source = text.substr(start, end - start);
        start = end + 1;
        // Files with Windows line ends leave a carriage return here, which Trim would keep.
        if (!source.empty() && source.back() == '\r')
            source.pop_back();
        source = Trim(source);
        if (source.empty() || source[0] == '#')
            continue;

        std::string word, rest;
        SplitWord(source, word, rest);
        const TStepName* name = nullptr;
        for (const TStepName& candidate : StepNames)
            if (word == candidate.Word)
                name = &candidate;
        if (!name) {
            error = {line, "unknown step: " + word};
            return false;
        }
        if (!name->Argument && !rest.empty()) {
            error = {line, word + " takes nothing after it"};
            return false;
        }
        if (name->Argument && rest.empty()) {
            error = {line, word + " needs " + name->Argument};
            return false;
        }
        TScriptStep step;
        step.Line = line;
        step.Kind = name->Kind;
        step.Source = source;
        std::string message;
        if (!ParseArgument(step, rest, message)) {
            error = {line, message};
            return false;
        }
        steps.push_back(std::move(step));
    }
    return true;
}
