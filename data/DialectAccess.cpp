#include "data/FamilyDialects.h"

namespace {

// Each level tests one pair and nests the rest; the last level takes the
// last value as the alternative.
std::string IifChain(const std::string& e, const std::vector<std::string>& w, size_t first)
{
    const size_t last = w.size() - 1;
    if (w.size() - first <= 4)
        return " IIF(" + e + "=" + w[first] + "," + w[first + 1] + "," + w[last] + ")";
    return " IIF(" + e + "=" + w[first] + "," + w[first + 1] + ",(" + IifChain(e, w, first + 2) + "))";
}

std::string NestedIif(const std::vector<TCaseBranch>& branches, size_t first)
{
    if (first == branches.size())
        return "NULL";
    return "IIF(" + branches[first].Condition + "," + branches[first].Result + "," + NestedIif(branches, first + 1) +
           ")";
}

} // namespace

std::string TAccessDialect::Decode(const std::string& expression, const std::vector<std::string>& values) const
{
    RequirePair(values);
    return IifChain(expression, values, 0);
}

std::string TAccessDialect::SubstringName() const
{
    return "MID";
}

std::string TAccessDialect::Concat(const std::vector<std::string>& parts) const
{
    return Joined(parts, " & ");
}

// No ESCAPE clause: the pattern escapes by brackets.
std::string TAccessDialect::PrefixLikeCondition(const std::string& column, const std::string& param) const
{
    return column + " LIKE :" + param;
}

std::string TAccessDialect::PrefixLikePattern(const std::string& prefix) const
{
    std::string pattern;
    for (char c : prefix) {
        if (c == '%' || c == '_' || c == '[')
            pattern += std::string("[") + c + "]";
        else
            pattern += c;
    }
    return pattern + "%";
}

std::string TAccessDialect::SearchedCase(const std::vector<TCaseBranch>& branches) const
{
    return NestedIif(branches, 0);
}

// The engine takes at most 99 ANDs in a WHERE clause, which the spelled-out
// form of RowValuesIn stays within at this many values.
size_t TAccessDialect::MaxBoundValues() const
{
    return 99;
}

std::string TAccessDialect::AtMostRows(const std::string& select, int rows) const
{
    return SelectTop(select, rows);
}
