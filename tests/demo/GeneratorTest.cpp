// The generator on its own: unit trees of every size, budget rows.
#include "demo/Generator.h"

#include <gtest/gtest.h>

#include <QSet>

#include <map>
#include <tuple>

namespace {

// The parameter is the number of units to generate.
class UnitTreeTest : public testing::TestWithParam<int> {};

TEST_P(UnitTreeTest, GivesTheCountInThreeNestedLevels)
{
    QString error;
    const std::vector<DemoUnit> units = GenerateUnits({GetParam(), 0, 7}, &error);
    ASSERT_EQ(static_cast<int>(units.size()), GetParam()) << error.toStdString();

    // Filled while the loop runs, so finding a parent here also proves that it came earlier in the
    // list. The pointers stay valid because units is not changed afterwards.
    std::map<QString, const DemoUnit*> byCode;
    QSet<QString> names;
    std::map<QString, int> children;
    for (const DemoUnit& u : units) {
        SCOPED_TRACE(u.Eid.toStdString());
        // Three characters per level: a unit 320001005 would have the parent 320001, whose parent
        // is 320.
        ASSERT_TRUE(u.Eid.size() == 3 || u.Eid.size() == 6 || u.Eid.size() == 9);
        if (u.Eid.size() == 3) {
            EXPECT_TRUE(u.Peid.isEmpty());
            EXPECT_FALSE(u.Peid.isNull()); // stored as '', which the tree's first level matches
        } else {
            // The parent comes first and the code extends it by three characters.
            ASSERT_TRUE(byCode.count(u.Peid));
            EXPECT_EQ(u.Eid.left(u.Eid.size() - 3), u.Peid);
            ++children[u.Peid];
        }
        EXPECT_FALSE(byCode.count(u.Eid));
        EXPECT_FALSE(names.contains(u.Name)) << u.Name.toStdString();
        EXPECT_EQ(u.Ecode.size(), 18);
        byCode[u.Eid] = &u;
        names.insert(u.Name);
    }
    // A second pass, because a unit's children follow it and are all counted only after the first
    // loop.
    for (const DemoUnit& u : units) {
        SCOPED_TRACE(u.Eid.toStdString());
        // Despite the name, LeafFlag is '1' for a unit that has children and '0' for one that has
        // none.
        EXPECT_EQ(u.LeafFlag, children.count(u.Eid) ? QLatin1String("1") : QLatin1String("0"));
        // Hidden or withdrawn units are leaves, so the tree never loses a branch.
        if (u.UseFlag != QLatin1String("0") || u.ReplaceFlag != QLatin1String("0")) {
            EXPECT_EQ(u.LeafFlag, QLatin1String("0"));
        }
        if (!u.Peid.isEmpty()) {
            // The class passes from parent to child, so all units below one three-character code
            // share it.
            EXPECT_EQ(u.DeptClass, byCode[u.Peid]->DeptClass);
        }
    }
}

// The smallest sizes cannot fill all three levels, and the largest show that codes and names stay
// unique at scale.
INSTANTIATE_TEST_SUITE_P(Sizes, UnitTreeTest, testing::Values(1, 2, 3, 4, 17, 300, 10000, 100000));

TEST(UnitTreeTest, RefusesSizesItCannotLayOut)
{
    // Zero and negative counts are refused, and so is five million; each gives an empty list and a
    // message.
    for (int units : {0, -5, 5000000}) {
        QString error;
        EXPECT_TRUE(GenerateUnits({units, 0, 1}, &error).empty()) << units;
        EXPECT_FALSE(error.isEmpty()) << units;
    }
}

TEST(UnitTreeTest, DefaultSizeHasSubUnitsOfEveryKindOfFlag)
{
    QString error;
    const std::vector<DemoUnit> units = GenerateUnits(DemoSize{}, &error);
    int withdrawn = 0, replaced = 0;
    QSet<QString> deptClasses;
    for (const DemoUnit& u : units) {
        withdrawn += u.UseFlag == QLatin1String("1");
        replaced += u.ReplaceFlag == QLatin1String("1");
        deptClasses.insert(u.DeptClass);
    }
    EXPECT_GT(withdrawn, 0);
    EXPECT_GT(replaced, 0);
    EXPECT_EQ(deptClasses.size(), 2);
    // The prefix 320001 is fixed here because the database and query plan tests search for it.
    EXPECT_EQ(units[1].Eid, QLatin1String("320001"));
    EXPECT_EQ(units[1].Name, QStringLiteral("市财政局"));
}

// The tuple holds references, so the row must outlive it; callers pass named rows, not the
// temporary from Next(). A field missing from this list is not compared.
auto Fields(const DemoBudgetRow& r)
{
    return std::tie(r.BudgId, r.DataYear, r.BType, r.BTypeChild, r.DeptClass, r.Eid, r.Mid, r.Bid, r.Iid, r.Bkid,
                    r.Ipid, r.Pid, r.Ekid, r.Burid, r.FileName, r.Vid, r.DueCents, r.BudgCents, r.BalaCents,
                    r.InputDate, r.Status, r.IsSecret, r.Secret);
}

TEST(BudgetRowTest, SameSeedSameRowsOtherSeedOtherRows)
{
    QString error;
    const std::vector<DemoUnit> units = GenerateUnits(DemoSize{}, &error);
    BudgetRowGenerator a(units, 3), b(units, 3), c(units, 4);
    int differ = 0;
    for (int i = 0; i < 1000; ++i) {
        // Each generator advances once per turn, so rows of equal position are compared.
        const DemoBudgetRow ra = a.Next(), rb = b.Next(), rc = c.Next();
        ASSERT_TRUE(Fields(ra) == Fields(rb)) << i;
        differ += !(Fields(ra) == Fields(rc));
    }
    // Rows of different seeds may agree by chance, hence 900 of 1000 and not all.
    EXPECT_GT(differ, 900);
}

TEST(BudgetRowTest, RowsAreConsistentAndCoverTheSubTypeTable)
{
    QString error;
    const std::vector<DemoUnit> units = GenerateUnits(DemoSize{}, &error);
    std::map<QString, const DemoUnit*> byCode;
    for (const DemoUnit& u : units)
        byCode[u.Eid] = &u;

    // btypechild, btype, bkid as the sub-type labels read them.
    std::map<std::tuple<QString, QString, QString>, int> combos;
    int withCents = 0;
    BudgetRowGenerator rows(units, 1);
    for (int i = 1; i <= 5000; ++i) {
        const DemoBudgetRow r = rows.Next();
        SCOPED_TRACE(i);
        ASSERT_EQ(r.BudgId, i);
        ASSERT_TRUE(byCode.count(r.Eid));
        const DemoUnit& unit = *byCode[r.Eid];
        // Rows go only to units that are not withdrawn and whose Kind is not negative.
        EXPECT_EQ(unit.UseFlag, QLatin1String("0"));
        EXPECT_GE(unit.Kind, 0);
        EXPECT_EQ(r.DeptClass, unit.DeptClass);
        EXPECT_EQ(r.Burid, unit.Office);
        EXPECT_TRUE(r.DataYear == DemoYears[0] || r.DataYear == DemoYears[1]);
        EXPECT_TRUE(r.InputDate.startsWith(QString::number(r.DataYear) + QLatin1Char('-')));
        EXPECT_GT(r.DueCents, 0);
        EXPECT_LE(r.DueCents, r.BudgCents);
        // With 1000.05 budgeted and 400.00 due, 600.05 remains. As due never exceeds the budget,
        // the balance cannot be negative.
        EXPECT_EQ(r.BalaCents, r.BudgCents - r.DueCents);
        withCents += r.BudgCents % 100 != 0;
        // Bkid is kept only when it is 21 or 22 and is otherwise left empty, so all other values
        // fall under one key.
        ++combos[{r.BTypeChild, r.BType, r.Bkid == QLatin1String("21") || r.Bkid == QLatin1String("22") ? r.Bkid : QString()}];
    }
    // Used as a set; the zeros carry no meaning. An empty key matches the null QString built
    // above, since Qt compares the two as equal. A row of type 2 with Bkid 21 would have no entry
    // here and fail.
    const std::map<std::tuple<QString, QString, QString>, int> expected = {
        {{"0", "0", "21"}, 0}, {{"1", "1", "21"}, 0}, {{"1", "1", "22"}, 0}, {{"2", "1", ""}, 0}, {{"2", "2", ""}, 0}};
    for (const auto& [combo, count] : combos)
        EXPECT_TRUE(expected.count(combo)) << std::get<0>(combo).toStdString() << std::get<1>(combo).toStdString();
    // Looking up a missing combination inserts a count of 0, which then fails the check.
    for (const auto& [combo, ignored] : expected)
        EXPECT_GT(combos[combo], 50) << std::get<0>(combo).toStdString() << std::get<1>(combo).toStdString();
    // Most amounts must have a cents part, or sums could look exact without testing it.
    EXPECT_GT(withCents, 4000);
}

TEST(BudgetRowTest, CentsText)
{
    // 5 needs a padding zero. For -250, C++ division gives -2 and -50, so the sign has to be
    // written once and not taken from both parts.
    const std::pair<qint64, const char*> cases[] = {{0, "0.00"}, {5, "0.05"}, {123405, "1234.05"}, {-250, "-2.50"}};
    for (const auto& [cents, text] : cases)
        EXPECT_EQ(CentsText(cents), QLatin1String(text));
}

} // namespace
