#pragma once
// Deterministic sample data: the same size and seed give the same units and
// budget rows on every run.

#include <QString>

#include <cstdint>
#include <vector>

struct DemoSize {
    int Units = 300;
    int BudgetRows = 5000;
    int Seed = 1;
};

// The two fiscal years of the budget rows, earlier first.
inline constexpr int DemoYears[2] = {2024, 2025};

struct DemoUnit {
    QString Eid;
    QString Peid;        // "" for a region
    QString Name;
    QString Ecode;       // organisation code, 18 characters
    QString LeafFlag;    // "0" leaf, "1" has sub-units
    QString UseFlag;     // "0" in use, "1" withdrawn
    QString ReplaceFlag; // "0" or "1"; only "0" units show under "显示代录单位"
    QString DeptClass;
    QString Office;      // burid of the office in charge
    int Kind = -1;       // index into DemoDepartmentKinds(); -1 for a region
};

// Units in three levels: regions (3-character codes from 320), their
// departments and the departments' sub-units, each level adding 3 characters.
// Parents come before their children, codes ascending. Returns an empty list
// and sets *error when the size cannot be laid out.
std::vector<DemoUnit> GenerateUnits(const DemoSize& size, QString* error);

struct DemoBudgetRow {
    qint64 BudgId = 0;
    int DataYear = 0;
    QString BType;      // "0" 控制数, "1" 预算数, "2" 临时指标
    QString BTypeChild; // "0", "1" or "2"
    QString DeptClass;
    QString Eid;
    QString Mid, Bid, Iid, Bkid, Ipid, Pid, Ekid, Burid;
    QString FileName;
    QString Vid;
    qint64 DueCents = 0;  // amounts in cents
    qint64 BudgCents = 0;
    qint64 BalaCents = 0; // BudgCents - DueCents
    QString InputDate;    // yyyy-MM-dd
    QString Status;       // "0" or "1"
    QString IsSecret;     // "0" or "1"
    QString Secret;
};

// Budget rows for the units in use below the regions, numbered from 1.
class BudgetRowGenerator {
public:
    // units must outlive the generator.
    BudgetRowGenerator(const std::vector<DemoUnit>& units, int seed);
    // False when no unit can carry budget rows.
    bool HasUnits() const { return !FUnits.empty(); }
    DemoBudgetRow Next(); // requires HasUnits()

private:
    std::vector<const DemoUnit*> FUnits;
    std::uint64_t FState;
    qint64 FNextId = 1;
};

// An amount in cents as decimal text with two places ("1234.05").
QString CentsText(qint64 cents);
