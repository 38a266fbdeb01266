/*
 * Supplies the base SQL forms, the string helpers the family classes share, and the choice of
 * dialect object. DialectOf looks at the connection and otherwise leaves the choice to
 * DialectOfFamily, which returns one of a fixed set of static objects. Public members call virtual
 * ones, so a family changes a result by overriding one step: RowValuesIn checks its input and
 * hands several columns to MultiColumnIn. The LIKE condition and its pattern must agree on the
 * escape character, so they are changed as a pair.
 */
#include "data/SqlDialect.h"

#include "data/FamilyDialects.h"

#include "platform/core/Exception.h"
#include "platform/db/ADO.h"

#include <algorithm>
#include <cctype>

std::string TSqlDialect::Decode(const std::string& expression, const std::vector<std::string>& values) const
{
    // Must come first, as the indexing below is unchecked. Three values 1, 'a', 'b' give
    // IIF(e=1,'a','b').
    RequirePair(values);
    return "IIF(" + expression + "=" + values[0] + "," + values[1] + "," + values.back() + ")";
}

std::string TSqlDialect::SubstringName() const
{
    return "SUBSTRING";
}

std::string TSqlDialect::Substring(const std::string& expression, int start, int length) const
{
    // The name comes from the virtual call, so Access gets MID(e,1,3) without an override of this
    // method.
    return SubstringName() + "(" + expression + "," + std::to_string(start) + "," + std::to_string(length) + ")";
}

std::string TSqlDialect::Concat(const std::vector<std::string>& parts) const
{
    return Joined(parts, " || ");
}

std::string TSqlDialect::PrefixLikeCondition(const std::string& column, const std::string& param) const
{
    return column + " LIKE :" + param + " ESCAPE '\\'";
}

std::string TSqlDialect::PrefixLikePattern(const std::string& prefix) const
{
    return BackslashPattern(prefix, "%_\\");
}

std::string TSqlDialect::NullSafeEqual(const std::string& a, const std::string& b) const
{
    // A plain = is not true when both sides are NULL, hence the second arm. The outer parentheses
    // keep the OR together when the caller adds further ANDs.
    return "(" + a + " = " + b + " OR (" + a + " IS NULL AND " + b + " IS NULL))";
}

std::string TSqlDialect::EqualsEmptyText(const std::string& column) const
{
    return column + " = ''";
}

std::string TSqlDialect::SearchedCase(const std::vector<TCaseBranch>& branches) const
{
    std::string result = "CASE";
    for (const TCaseBranch& branch : branches)
        result += " WHEN " + branch.Condition + " THEN " + branch.Result;
    return result + " END";
}

bool TSqlDialect::HasRowValues() const
{
    return false;
}

std::string TSqlDialect::RowValuesIn(const std::vector<std::string>& columns,
                                     const std::vector<std::vector<std::string>>& rows) const
{
    // MultiColumnIn and RowValueList rely on these checks: the first indexes each row by column
    // number, and an empty list would not be valid SQL.
    if (columns.empty() || rows.empty())
        throw EListError("RowValuesIn needs columns and rows");
    for (const auto& row : rows)
        if (row.size() != columns.size())
            throw EListError("RowValuesIn: a row does not match the columns");
    if (columns.size() > 1)
        return MultiColumnIn(columns, rows);
    std::string list;
    for (const auto& row : rows)
        list += (list.empty() ? "" : ",") + row[0];
    return columns[0] + " IN (" + list + ")";
}

std::string TSqlDialect::MultiColumnIn(const std::vector<std::string>& columns,
                                       const std::vector<std::vector<std::string>>& rows) const
{
    std::vector<std::string> alternatives;
    for (const auto& row : rows) {
        std::vector<std::string> equalities;
        for (size_t i = 0; i < columns.size(); ++i)
            equalities.push_back(columns[i] + "=" + row[i]);
        // Two rows over a and b give ((a=:p0 and b=:p1) or (a=:p2 and b=:p3)).
        alternatives.push_back("(" + Joined(equalities, " and ") + ")");
    }
    return "(" + Joined(alternatives, " or ") + ")";
}

// An unknown engine behind ODBC: 99 keeps the spelled-out form of RowValuesIn
// within 99 ANDs, the smallest limit of the families we know (Access).
size_t TSqlDialect::MaxBoundValues() const
{
    // A row of k values costs k-1 ANDs, so the ANDs stay below the number of values: 99 values in
    // rows of three make 33 rows and 66 ANDs.
    return 99;
}

bool TSqlDialect::PrefixMatchesItself(const std::string& prefix) const
{
    return std::none_of(prefix.begin(), prefix.end(), [](char c) {
        // isalpha is undefined for a negative char, so the byte is made unsigned first.
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x80 || std::isalpha(byte);
    });
}

std::optional<TTextRange> TSqlDialect::CodePointRange(const std::string& prefix)
{
    // The code points, read strictly.
    std::vector<char32_t> points;
    for (size_t i = 0; i < prefix.size();) {
        const auto lead = static_cast<unsigned char>(prefix[i]);
        // The lead byte's high bits give the sequence length; 0 marks a continuation byte or an
        // impossible lead. The check after it also refuses a sequence cut off by the end of the
        // prefix.
        const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > prefix.size())
            return std::nullopt;
        // The mask drops the length bits: for C3 A9 it is 1F, leaving 3, and the loop makes (3 <<
        // 6) | 29 = E9 (all hex).
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(prefix[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            point = (point << 6) | (next & 0x3F);
        }
        // Indexed by length: a smaller point was written with more bytes than it needs, such as C0
        // 80 for zero. Surrogates are refused too.
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < least[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return std::nullopt;
        points.push_back(point);
        i += length;
    }
    // The last character that can grow grows by one; the ones after it go.
    while (!points.empty() && points.back() == 0x10FFFF)
        points.pop_back();
    // With no character left to raise, the range stays open at the top.
    TTextRange range{prefix, std::nullopt};
    if (points.empty())
        return range;
    // D7FF jumps over the surrogates, which UTF-8 cannot carry. The loop above removed a trailing
    // 10FFFF, so adding one stays in range: "ab" ends below "ac".
    points.back() = points.back() == 0xD7FF ? 0xE000 : points.back() + 1;
    std::string below;
    // Written back as UTF-8 from whole points, since a raised point may need more bytes: 7F
    // becomes 80, stored as C2 80.
    for (char32_t point : points) {
        if (point < 0x80) {
            below += static_cast<char>(point);
        } else if (point < 0x800) {
            below += static_cast<char>(0xC0 | (point >> 6));
            below += static_cast<char>(0x80 | (point & 0x3F));
        } else if (point < 0x10000) {
            below += static_cast<char>(0xE0 | (point >> 12));
            below += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            below += static_cast<char>(0x80 | (point & 0x3F));
        } else {
            below += static_cast<char>(0xF0 | (point >> 18));
            below += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
            below += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            below += static_cast<char>(0x80 | (point & 0x3F));
        }
    }
    range.Below = below;
    return range;
}

std::optional<TTextRange> TSqlDialect::PrefixRange(const std::string&) const
{
    return std::nullopt;
}

std::string TSqlDialect::TextValue(const std::string& placeholder) const
{
    return placeholder;
}

std::string TSqlDialect::WriteGuard(const std::string&) const
{
    return {};
}

std::string TSqlDialect::WholeTableRead(const std::string& table) const
{
    return table;
}

std::string TSqlDialect::RowsAtMost(const std::string&) const
{
    return {};
}

// The standard form (SQL:2008).
std::string TSqlDialect::AtMostRows(const std::string& select, int rows) const
{
    return select + " FETCH FIRST " + std::to_string(rows) + " ROWS ONLY";
}

void TSqlDialect::RequirePair(const std::vector<std::string>& values)
{
    if (values.size() < 2)
        throw EListError("SqlDecode至少需要两个取值！");
}

std::string TSqlDialect::Joined(const std::vector<std::string>& parts, const std::string& separator)
{
    std::string result;
    // The separator depends on the index, not on the text so far, so an empty first part still
    // gets one after it.
    for (size_t i = 0; i < parts.size(); ++i)
        result += (i ? separator : "") + parts[i];
    return result;
}

std::string TSqlDialect::BackslashPattern(const std::string& prefix, const std::string& specials)
{
    std::string pattern;
    for (char c : prefix) {
        if (specials.find(c) != std::string::npos)
            pattern += '\\';
        pattern += c;
    }
    return pattern + "%";
}

std::string TSqlDialect::RowValueList(const std::vector<std::string>& columns,
                                      const std::vector<std::vector<std::string>>& rows, const std::string& opening,
                                      size_t listRows)
{
    const std::string head = "(" + Joined(columns, ",") + ") IN (" + opening;
    std::vector<std::string> lists;
    // listRows must be above zero or first would not advance. Five rows with listRows 2 give lists
    // of 2, 2 and 1; passing rows.size() gives a single list.
    for (size_t first = 0; first < rows.size(); first += listRows) {
        std::vector<std::string> tuples;
        for (size_t i = first; i < rows.size() && i < first + listRows; ++i)
            tuples.push_back("(" + Joined(rows[i], ",") + ")");
        lists.push_back(head + Joined(tuples, ",") + ")");
    }
    return lists.size() == 1 ? lists[0] : "(" + Joined(lists, " OR ") + ")";
}

std::string SelectTop(const std::string& select, int rows)
{
    const size_t keyword = 6; // "select"
    // Inserts after the first six characters, so "select a from t" with 5 becomes "select TOP 5 a
    // from t". The statement must begin with the keyword, without leading blanks.
    return select.substr(0, keyword) + " TOP " + std::to_string(rows) + select.substr(keyword);
}

const TSqlDialect& DialectOfFamily(TProviderFamily family)
{
    static const TSQLiteDialect sqlite;
    // Built with false, so its PrefixRange gives none; only DialectOf can tell that the collation
    // allows a range.
    static const TPostgreSQLDialect postgresql(false);
    static const TOracleDialect oracle;
    static const TSqlServerDialect sqlServer;
    static const TAccessDialect access;
    static const TOdbcDialect odbc;
    switch (family) {
    case TProviderFamily::SQLite:
        return sqlite;
    case TProviderFamily::PostgreSQL:
        return postgresql;
    case TProviderFamily::Oracle:
        return oracle;
    case TProviderFamily::SqlServer:
        return sqlServer;
    case TProviderFamily::Access:
        return access;
    case TProviderFamily::Odbc:
    case TProviderFamily::Unknown:
        break;
    }
    return odbc;
}

const TSqlDialect& DialectOf(TADOConnection* connection)
{
    static const TPostgreSQLDialect postgresqlInCodePoints(true);
    // The connection is dereferenced untested, so it must not be null. The collation is asked for
    // only on PostgreSQL.
    if (connection->ProviderFamily() == TProviderFamily::PostgreSQL && connection->TextsInCodePointOrder())
        return postgresqlInCodePoints;
    return DialectOfFamily(connection->ProviderFamily());
}
