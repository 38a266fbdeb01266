// A column layout file under a rule: used only when it keeps to the layout's
// columns, the check-box column and the last column; otherwise the built-in
// definitions stay.
#include "tests/controls/GridFixture.h"
#include "tests/support/LogCapture.h"

namespace {

// One entry of a layout file: name and data type (shown, 60 pixels).
struct TEntry {
    const char* Name;
    // The cases use 2 for a check-box column. 0 and 1 both stand for columns that are not check
    // boxes.
    int DataType;
};

std::string LayoutFile(const std::vector<TEntry>& entries)
{
    std::string names = "[strFieldName]\n", types = "[xcFieldDataType]\n", shown = "[xcFieldType]\n";
    for (size_t i = 0; i < entries.size(); ++i) {
        names += std::to_string(i) + "=" + entries[i].Name + "\n";
        types += std::to_string(i) + "=" + std::to_string(entries[i].DataType) + "\n";
        shown += std::to_string(i) + "=1\n";
    }
    return "[DTFormatInfo]\nhigh=" + std::to_string(entries.size() - 1) + "\n" + names + types + shown;
}

struct TRuleCase {
    const char* Name;
    bool Detail;                 // the detail layout's definitions, else the summary's
    std::vector<TEntry> Entries;
    const char* Fault;           // what the refusal says; nullptr when the file is used
};

// googletest finds this overload through the parameter's namespace and prints the case name in
// failure messages instead of the struct's bytes.
void PrintTo(const TRuleCase& c, std::ostream* os) { *os << c.Name; }

class LayoutFileRuleTest : public TGridFixture, public testing::WithParamInterface<TRuleCase> {};

// In order: the check-box column, the last column and the columns a file may not leave out. These
// values suit the detail layout.
const TLayoutFileRule Rule{"chk", "NumId", {"budgid"}};

TEST_P(LayoutFileRuleTest, FileIsUsedOnlyWhenItKeepsTheLayout)
{
    const TRuleCase& c = GetParam();
    WriteLayout(LayoutFile(c.Entries));
    MakeManager(c.Detail ? DetailDefinitions() : SummaryDefinitions());
    // Counted before BuildColumns, since a file that is used replaces the definitions and the
    // built-in number could no longer be read.
    const size_t builtIn = Manager->Definitions().size();
    // A copy, so that the change for the summary does not reach the cases that run later. The
    // summary layout has no "budgid", so its cases must keep "eid" instead.
    TLayoutFileRule rule = Rule;
    if (!c.Detail)
        rule.KeptColumns = {"eid"};
    Manager->SetLayoutFileRule(rule);

    // The same entries once more, built in memory. LayoutFileFault can then be asked directly, and
    // its answer compared with what the manager logs after it has read the file.
    TDTFieldTypes file;
    for (const TEntry& e : c.Entries)
        file.push_back(NewFieldType("", e.Name, 1, static_cast<uint8_t>(e.DataType), 60, 0, 1));
    // These must be the built-in names, so they too are collected before BuildColumns can replace
    // the definitions.
    std::vector<std::string> columns;
    for (const auto& d : Manager->Definitions())
        columns.push_back(d->Name);
    const std::string fault = LayoutFileFault(columns, file, rule);

    TLogCapture log;
    Manager->BuildColumns(Grid.get());
    // A file that is used has no fault, gives the grid one column per entry and leaves nothing in
    // the log.
    if (!c.Fault) {
        EXPECT_EQ(fault, "");
        EXPECT_EQ(Grid->Columns().Count(), static_cast<int>(c.Entries.size()));
        EXPECT_TRUE(log.Records().empty());
        return;
    }
    EXPECT_EQ(fault, c.Fault);
    // An assertion that ends the test, because the next lines read the first record and would
    // index an empty list without it.
    ASSERT_EQ(log.Records().size(), 1u);
    EXPECT_EQ(log.Records()[0].Level, TLogLevel::Warning);
    EXPECT_EQ(log.Records()[0].Message, "TNextGridManager: the column layout file " + Manager->LayoutFileName() +
                                            " is not used for this layout: " + c.Fault);
    // After a refusal the grid has the built-in number of columns, and the definitions still begin
    // and end with the built-in ones.
    EXPECT_EQ(Grid->Columns().Count(), static_cast<int>(builtIn));
    EXPECT_EQ(Manager->Definitions().front()->Name, "chk");
    EXPECT_EQ(Manager->Definitions().back()->Name, "NumId");
}

// Several faults depend on which check answers first. With "chk" in second place the fault is the
// wrong first column, but with no "chk" at all it is the missing check-box column. The same four
// columns appear twice: refused for the summary, which lacks "budgid", and used for the detail
// layout. The case names become test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, LayoutFileRuleTest,
    testing::Values(
        TRuleCase{"Kept", true, {{"chk", 2}, {"budgmoney", 0}, {"budgid", 1}, {"NumId", 1}}, nullptr},
        TRuleCase{"LetterCaseIgnored", true, {{"CHK", 2}, {"BudgID", 1}, {"numid", 1}}, nullptr},
        TRuleCase{"TickColumnMoved",
                  true,
                  {{"budgid", 1}, {"chk", 2}, {"NumId", 1}},
                  "its first column is not \"chk\""},
        TRuleCase{"UnknownColumn",
                  true,
                  {{"chk", 2}, {"budgid", 1}, {"remark", 1}, {"NumId", 1}},
                  "it names the column \"remark\", which the layout does not have"},
        TRuleCase{"ColumnOfTheOtherLayout",
                  false,
                  {{"chk", 2}, {"eid", 1}, {"budgid", 1}, {"NumId", 1}},
                  "it names the column \"budgid\", which the layout does not have"},
        TRuleCase{"SameFileFitsTheDetailLayout", true, {{"chk", 2}, {"eid", 1}, {"budgid", 1}, {"NumId", 1}},
                  nullptr},
        TRuleCase{"TickColumnAsText",
                  true,
                  {{"chk", 1}, {"budgid", 1}, {"NumId", 1}},
                  "its column \"chk\" is not a check box"},
        TRuleCase{"SecondCheckBox",
                  true,
                  {{"chk", 2}, {"budgid", 2}, {"NumId", 1}},
                  "its column \"budgid\" is a check box in place of \"chk\""},
        TRuleCase{"NoTickColumn",
                  true,
                  {{"budgid", 1}, {"eid", 1}, {"NumId", 1}},
                  "it leaves out the check-box column \"chk\""},
        TRuleCase{"NumbersOverAnotherColumn",
                  true,
                  {{"chk", 2}, {"NumId", 1}, {"budgid", 1}},
                  "its last column is not \"NumId\""},
        TRuleCase{"KeyLeftOut",
                  true,
                  {{"chk", 2}, {"eid", 1}, {"NumId", 1}},
                  "it leaves out the column \"budgid\""}),
    [](const testing::TestParamInfo<TRuleCase>& info) { return std::string(info.param.Name); });

TEST_F(TGridFixture, WithoutARuleAnyValidFileIsUsed)
{
    // The detail layout has neither of these columns, and the file has no "chk" and no "NumId".
    // With the rule of the tests above it would be refused.
    WriteLayout(LayoutFile({{"remark", 1}, {"other", 1}}));
    MakeManager(DetailDefinitions());
    EXPECT_TRUE(Manager->LoadColumnLayout());
    EXPECT_EQ(Manager->Definitions().size(), 2u);
}

} // namespace
