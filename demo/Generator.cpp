/*
 * Turns a size and a seed into a tree of units, and that tree into a stream of budget rows.
 * GenerateUnits first fixes how many units each level gets, then walks the regions to build codes
 * and names. Its list goes to BudgetRowGenerator, which keeps pointers to the units that may carry
 * rows and makes one row per Next. Both take their random values from a state word that each draw
 * advances, so adding, removing or moving a draw changes the data after it. The Kind of a unit
 * links it to the catalogue entry that supplies its subjects.
 */
#include "demo/Generator.h"

#include "demo/Catalog.h"

#include <algorithm>

namespace {

// Region codes run from 320 to 999, so at most 680 regions fit in three digits.
constexpr int FirstRegionCode = 320;
constexpr int MaxCodesPerLevel = 999;

// SplitMix64: small, fast and the same on every platform.
std::uint64_t NextRandom(std::uint64_t& state)
{
    // An odd step modulo 2^64 reaches every 64-bit value before repeating, so any seed works, zero
    // included. The lines below mix a copy and leave the state alone.
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// A number from 0 to n - 1. n must be positive, since the remainder by zero is undefined. The
// shift keeps the upper 53 bits of the draw.
int Below(std::uint64_t& state, int n)
{
    return static_cast<int>((NextRandom(state) >> 11) % static_cast<std::uint64_t>(n));
}

// items must not be empty, because its size becomes the divisor in Below. The reference points
// into items.
template <typename T>
const T& Pick(std::uint64_t& state, const std::vector<T>& items)
{
    return items[static_cast<size_t>(Below(state, static_cast<int>(items.size())))];
}

// Chinese ordinal numbers 1..999 ("一", "十二", "一百零五").
QString ChineseNumber(int n)
{
    static const char16_t digits[] = u"零一二三四五六七八九";
    QString text;
    const int hundreds = n / 100, tens = n / 10 % 10, ones = n % 10;
    if (hundreds) {
        text += QChar(digits[hundreds]);
        text += QStringLiteral("百");
    }
    // A leading 一 is left out for 10 to 19 but written after hundreds: 15 gives 十五, 115 gives
    // 一百一十五. With no tens, 零 fills the gap only when ones follow: 105 gives 一百零五, 100 just 一百.
    if (tens) {
        if (hundreds || tens > 1)
            text += QChar(digits[tens]);
        text += QStringLiteral("十");
    } else if (hundreds && ones) {
        text += QChar(digits[0]);
    }
    if (ones)
        text += QChar(digits[ones]);
    return text;
}

// Pads to three digits but does not shorten: 7 gives "007", 1000 would give four digits and break
// the code levels, so callers stay within MaxCodesPerLevel.
QString Code3(int n)
{
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

// Builds 18 characters: two for the kind, "32", four digits of region + 1, then ten random ones.
// An office in region 0 starts with "11320001".
QString OrganisationCode(std::uint64_t& state, bool office, int region)
{
    static const char alphabet[] = "0123456789ABCDEFGHJKLMNPQRTUWXY";
    QString code = QLatin1String(office ? "11" : "12") + QStringLiteral("32") +
                   QStringLiteral("%1").arg(region + 1, 4, 10, QLatin1Char('0'));
    // sizeof counts the terminating null, so one is taken off to keep it from being drawn.
    for (int i = 0; i < 10; ++i)
        code += QLatin1Char(alphabet[Below(state, sizeof alphabet - 1)]);
    return code;
}

} // namespace

QString CentsText(qint64 cents)
{
    // The sign is handled apart because -5 / 100 is 0 and would lose it: -5 gives "-0.05". The
    // lowest qint64 has no positive counterpart and is outside the range.
    const QString sign = cents < 0 ? QStringLiteral("-") : QString();
    const qint64 magnitude = cents < 0 ? -cents : cents;
    return sign + QStringLiteral("%1.%2").arg(magnitude / 100).arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

std::vector<DemoUnit> GenerateUnits(const DemoSize& size, QString* error)
{
    const auto& kinds = DemoDepartmentKinds();
    const auto& regionNames = DemoRegionNames();
    if (size.Units < 1) {
        *error = QStringLiteral("at least one unit is needed");
        return {};
    }
    // A few regions, more for large sizes; small sizes keep units below a region.
    const int regions = std::min(std::max(1, size.Units / 3), std::clamp(size.Units / 1500, 3, MaxCodesPerLevel - FirstRegionCode + 1));
    const int rest = size.Units - regions;
    // Allows roughly ten units per department, itself included. For 300 units there are 3 regions
    // and 297 units below them; 297 / 30 gives 9 departments a region if the catalogue has that
    // many kinds, so 27 departments and 270 sub-units. The upper limit keeps kinds[j] in range
    // below.
    const int perRegion = rest > 0 ? std::clamp(rest / (regions * 10), 1, static_cast<int>(kinds.size())) : 0;
    const int departments = std::min(rest, regions * perRegion);

    // Departments in code order, region by region; sub-units dealt out by weight.
    std::vector<int> departmentsOf(regions);
    for (int r = 0; r < regions; ++r)
        departmentsOf[r] = departments / regions + (r < departments % regions ? 1 : 0);
    std::vector<int> subUnits(departments, 0);
    // Each pass gives every department up to the Weight of its kind until nothing is left, so the
    // unit total is met exactly. The weights must be positive or the loop would not end. With no
    // departments, rest is 0 and the loop is skipped.
    for (int left = rest - departments; left > 0;) {
        int d = 0;
        for (int r = 0; r < regions && left > 0; ++r)
            for (int j = 0; j < departmentsOf[r] && left > 0; ++j, ++d) {
                const int share = std::min(left, kinds[j].Weight);
                subUnits[d] += share;
                left -= share;
            }
    }
    if (std::any_of(subUnits.begin(), subUnits.end(), [](int n) { return n > MaxCodesPerLevel; })) {
        *error = QStringLiteral("too many units for three code levels: %1").arg(size.Units);
        return {};
    }

    // The constant differs from the one in BudgetRowGenerator, so one seed gives units and rows
    // separate sequences.
    std::uint64_t state = static_cast<std::uint64_t>(size.Seed) ^ 0x5DEECE66Dull;
    std::vector<DemoUnit> units;
    units.reserve(static_cast<size_t>(size.Units));
    for (int r = 0, d = 0; r < regions; ++r) {
        const RegionName& region = regionNames[static_cast<size_t>(r) % regionNames.size()];
        // Once the catalogue names run out, regions are numbered from 第一开发区 on; the remainder
        // above only keeps the index valid.
        const bool numbered = static_cast<size_t>(r) >= regionNames.size();
        const QString regionName = numbered ? QStringLiteral("第%1开发区").arg(ChineseNumber(r - static_cast<int>(regionNames.size()) + 1))
                                            : QString::fromUtf8(region.Name);
        const QString prefix = numbered ? regionName : QString::fromUtf8(region.Prefix);
        const QString deptClass = r % 3 == 2 ? QStringLiteral("2") : QStringLiteral("1");
        const QString regionCode = QString::number(FirstRegionCode + r);
        // An empty, not null, parent code: the tree's first level is peid = ''.
        units.push_back({regionCode, QString(QLatin1String("")), regionName, OrganisationCode(state, true, r),
                         departmentsOf[r] > 0 ? QStringLiteral("1") : QStringLiteral("0"), QStringLiteral("0"),
                         QStringLiteral("0"), deptClass, QStringLiteral("06"), -1});
        for (int j = 0; j < departmentsOf[r]; ++j, ++d) {
            const DepartmentKind& kind = kinds[static_cast<size_t>(j)];
            const QString deptCode = regionCode + Code3(j + 1);
            const QString deptName = prefix + QString::fromUtf8(kind.Name);
            const QString office = QString::fromUtf8(kind.Office);
            units.push_back({deptCode, regionCode, deptName, OrganisationCode(state, true, r),
                             subUnits[d] > 0 ? QStringLiteral("1") : QStringLiteral("0"), QStringLiteral("0"),
                             QStringLiteral("0"), deptClass, office, j});
            for (int k = 0; k < subUnits[d]; ++k) {
                // Sub-units past the listed names are numbered from one: with three listed, k = 3
                // gives 一.
                const bool listed = static_cast<size_t>(k) < kind.SubUnits.size();
                const QString own = listed ? QString::fromUtf8(kind.SubUnits[static_cast<size_t>(k)])
                                           : QString::fromUtf8(kind.MoreSubUnits)
                                                 .arg(ChineseNumber(k - static_cast<int>(kind.SubUnits.size()) + 1));
                // The first sub-unit is the head office: it carries the full department name and
                // is never withdrawn or replaced. It also skips both draws below, through the
                // short circuit.
                const bool headOffice = k == 0;
                const QString name = headOffice ? deptName + own : prefix + own;
                const bool withdrawn = !headOffice && Below(state, 50) == 0;
                const bool replaced = !headOffice && Below(state, 7) == 0;
                units.push_back({deptCode + Code3(k + 1), deptCode, name, OrganisationCode(state, headOffice, r),
                                 QStringLiteral("0"), withdrawn ? QStringLiteral("1") : QStringLiteral("0"),
                                 replaced ? QStringLiteral("1") : QStringLiteral("0"), deptClass, office, j});
            }
        }
    }
    return units;
}

// Keeps departments and sub-units in use and drops regions by their Kind of -1. The pointers go
// into the vector, so it must not grow or be reassigned while the generator lives.
BudgetRowGenerator::BudgetRowGenerator(const std::vector<DemoUnit>& units, int seed)
    : FState(static_cast<std::uint64_t>(seed) ^ 0x2545F4914F6CDD1Dull)
{
    for (const DemoUnit& unit : units)
        if (unit.Kind >= 0 && unit.UseFlag == QLatin1String("0"))
            FUnits.push_back(&unit);
}

DemoBudgetRow BudgetRowGenerator::Next()
{
    std::uint64_t& s = FState;
    const DemoUnit& unit = *FUnits[static_cast<size_t>(Below(s, static_cast<int>(FUnits.size())))];
    const DepartmentKind& kind = DemoDepartmentKinds()[static_cast<size_t>(unit.Kind)];
    DemoBudgetRow row;
    row.BudgId = FNextId++;
    row.DataYear = Below(s, 10) < 4 ? DemoYears[0] : DemoYears[1];
    row.Eid = unit.Eid;
    row.DeptClass = unit.DeptClass;
    row.Burid = unit.Office;

    // Budget type, sub-type and source as the sub-type labels expect them.
    const int type = Below(s, 100);
    const char* const laterSource = Below(s, 2) ? "23" : "24";
    struct TypeMix { int Below; const char* BType; const char* Child; const char* Bkid; };
    // Below is a running upper limit out of 100, so the shares are 25, 35, 12, 13 and 15 percent.
    // A type of 65 passes 25 and 60 and stops at 72, giving "1", "1", "22". The last limit must
    // stay 100 so that a match is always found.
    const TypeMix mix[] = {{25, "0", "0", "21"}, {60, "1", "1", "21"}, {72, "1", "1", "22"},
                           {85, "1", "2", laterSource}, {100, "2", "2", laterSource}};
    const TypeMix& chosen = *std::find_if(std::begin(mix), std::end(mix), [&](const TypeMix& m) { return type < m.Below; });
    row.BType = QString::fromLatin1(chosen.BType);
    row.BTypeChild = QString::fromLatin1(chosen.Child);
    row.Bkid = QString::fromLatin1(chosen.Bkid);

    const int nature = Below(s, 100);
    row.Mid = QString::fromLatin1(nature < 70 ? "1" : nature < 82 ? "2" : nature < 90 ? "4" : nature < 97 ? "9" : "3");
    const ItemKind& item = Pick(s, DemoItemKinds());
    row.Iid = QString::fromLatin1(item.Iid);
    row.Ipid = QString::fromLatin1(item.Ipid);
    row.Ekid = QString::fromLatin1(Pick(s, item.EconomicClasses));
    // The item's own subject is used only if the unit's department kind lists it; otherwise one of
    // the kind's subjects is drawn. Subject may be null, hence the first test. qstrcmp compares
    // the text, as equal strings may have different addresses.
    const bool preferred = item.Subject && std::find_if(kind.Subjects.begin(), kind.Subjects.end(), [&](const char* b) {
                                               return qstrcmp(b, item.Subject) == 0;
                                           }) != kind.Subjects.end();
    row.Bid = QString::fromLatin1(preferred ? item.Subject : Pick(s, kind.Subjects));
    const int payment = Below(s, 10);
    row.Pid = QString::fromLatin1(payment < 5 ? "1" : payment < 9 ? "2" : "3");

    static const int scales[] = {1000, 10000, 100000, 1000000};
    const int scale = scales[Below(s, 4)];
    // Yields scale to 10 * scale - 1, so amounts of four to seven digits are equally likely.
    const qint64 yuan = scale + Below(s, scale * 9);
    row.BudgCents = yuan * 100 + Below(s, 100);
    // 70 to 100 percent of the budget, rounded down: 123405 cents at 850 give 104894. Taking the
    // balance by subtraction, here 18511, keeps the two parts adding up exactly and never
    // negative.
    row.DueCents = row.BudgCents * (700 + Below(s, 301)) / 1000;
    row.BalaCents = row.BudgCents - row.DueCents;

    // Rows with source "21" are dated January to March, others in any month. Days stop at 28 so
    // that every month has them.
    const int month = 1 + (row.Bkid == QLatin1String("21") ? Below(s, 3) : Below(s, 12));
    row.InputDate = QStringLiteral("%1-%2-%3")
                        .arg(row.DataYear)
                        .arg(month, 2, 10, QLatin1Char('0'))
                        .arg(1 + Below(s, 28), 2, 10, QLatin1Char('0'));
    const char* const document = row.BType == QLatin1String("2")    ? "财预临"
                                 : row.Bkid == QLatin1String("22") ? "财预结"
                                                                   : "财预";
    row.FileName = QStringLiteral("%1〔%2〕%3号").arg(QString::fromUtf8(document)).arg(row.DataYear).arg(1 + Below(s, 300));
    // Year plus the id in eight digits: row 1 of 2025 gives "202500000001". Ids do not repeat
    // within a generator, so neither do these.
    row.Vid = QStringLiteral("%1%2").arg(row.DataYear).arg(row.BudgId, 8, 10, QLatin1Char('0'));
    row.Status = Below(s, 100) < (row.DataYear == DemoYears[0] ? 85 : 35) ? QStringLiteral("1") : QStringLiteral("0");
    const bool secret = Below(s, 100) < 3;
    row.IsSecret = secret ? QStringLiteral("1") : QStringLiteral("0");
    row.Secret = secret ? (Below(s, 2) ? QStringLiteral("秘密") : QStringLiteral("机密")) : QStringLiteral("非密");
    return row;
}
