#include "data/FamilyDialects.h"

namespace {

// " CASE  " + " WHEN c THEN r " for each branch + " ELSE e " + " END " + " ".
std::string CaseForm(const std::vector<TCaseBranch>& branches, const std::string* alternative)
{
    std::string result = " CASE  ";
    for (const TCaseBranch& branch : branches)
        result += " WHEN " + branch.Condition + " THEN " + branch.Result + " ";
    if (alternative)
        result += " ELSE " + *alternative + " ";
    return result + " END " + " ";
}

} // namespace

std::string TSqlServerDialect::Decode(const std::string& expression, const std::vector<std::string>& values) const
{
    std::vector<TCaseBranch> branches;
    for (size_t k = 0; k < values.size() / 2; ++k)
        branches.push_back({expression + "=" + values[2 * k], values[2 * k + 1]});
    return CaseForm(branches, values.size() % 2 == 1 ? &values.back() : nullptr);
}

std::string TSqlServerDialect::Concat(const std::vector<std::string>& parts) const
{
    return Joined(parts, " + ");
}

// LIKE also reads [ as the start of a character class.
std::string TSqlServerDialect::PrefixLikePattern(const std::string& prefix) const
{
    return BackslashPattern(prefix, "%_[\\");
}

std::string TSqlServerDialect::SearchedCase(const std::vector<TCaseBranch>& branches) const
{
    return CaseForm(branches, nullptr);
}

// 2100 parameters per request, two of which sp_executesql takes for the
// statement and its parameter list.
size_t TSqlServerDialect::MaxBoundValues() const
{
    return 2098;
}

std::string TSqlServerDialect::AtMostRows(const std::string& select, int rows) const
{
    return SelectTop(select, rows);
}

// None: no table lock a hint can ask for keeps writers out and readers in.
// An update lock on a table is taken as exclusive (TABLOCK with UPDLOCK),
// which stops readers under locking READ COMMITTED; a shared one (TABLOCK
// with HOLDLOCK) lets two writers each hold it and then deadlock on their
// updates. A change committed between a check and its write is not kept out.
std::string TSqlServerDialect::WriteGuard(const std::string&) const
{
    return {};
}
