#pragma once
// The dialect object of each database family, internal to data/. A new
// family is one class here, its members in a file of its own, and its line in
// DialectOfFamily (beside the platform's family object in platform/db).

#include "data/SqlDialect.h"

#include "platform/db/ProviderFamily.h"

class TSQLiteDialect final : public TSqlDialect {
public:
    bool PrefixMatchesItself(const std::string& prefix) const override;
    std::optional<TTextRange> PrefixRange(const std::string& prefix) const override;
    std::string NullSafeEqual(const std::string& a, const std::string& b) const override;
    bool HasRowValues() const override { return true; }
    std::string WriteGuard(const std::string& table) const override;
    std::string WholeTableRead(const std::string& table) const override;
    std::string RowsAtMost(const std::string& table) const override;
    size_t MaxBoundValues() const override;
    std::string AtMostRows(const std::string& select, int rows) const override;

protected:
    std::string MultiColumnIn(const std::vector<std::string>& columns,
                              const std::vector<std::vector<std::string>>& rows) const override;
};

// Where the database's collation orders texts by code points, a prefix's
// range serves an index in the column's own order.
class TPostgreSQLDialect final : public TSqlDialect {
public:
    explicit TPostgreSQLDialect(bool codePointOrder) : FCodePointOrder(codePointOrder) {}
    bool PrefixMatchesItself(const std::string&) const override { return true; }
    std::optional<TTextRange> PrefixRange(const std::string& prefix) const override;
    std::string TextValue(const std::string& placeholder) const override;
    std::string NullSafeEqual(const std::string& a, const std::string& b) const override;
    bool HasRowValues() const override { return true; }
    std::string WriteGuard(const std::string& table) const override;
    size_t MaxBoundValues() const override;
    std::string AtMostRows(const std::string& select, int rows) const override;

protected:
    std::string MultiColumnIn(const std::vector<std::string>& columns,
                              const std::vector<std::vector<std::string>>& rows) const override;

private:
    bool FCodePointOrder;
};

class TOracleDialect final : public TSqlDialect {
public:
    std::string Decode(const std::string& expression, const std::vector<std::string>& values) const override;
    std::string SubstringName() const override;
    std::string EqualsEmptyText(const std::string& column) const override;
    bool HasRowValues() const override { return true; }
    std::string WriteGuard(const std::string& table) const override;
    size_t MaxBoundValues() const override;
    std::string AtMostRows(const std::string& select, int rows) const override;

protected:
    std::string MultiColumnIn(const std::vector<std::string>& columns,
                              const std::vector<std::vector<std::string>>& rows) const override;
};

class TSqlServerDialect final : public TSqlDialect {
public:
    std::string Decode(const std::string& expression, const std::vector<std::string>& values) const override;
    std::string Concat(const std::vector<std::string>& parts) const override;
    std::string PrefixLikePattern(const std::string& prefix) const override;
    std::string SearchedCase(const std::vector<TCaseBranch>& branches) const override;
    std::string WriteGuard(const std::string& table) const override;
    size_t MaxBoundValues() const override;
    std::string AtMostRows(const std::string& select, int rows) const override;
};

class TAccessDialect final : public TSqlDialect {
public:
    std::string Decode(const std::string& expression, const std::vector<std::string>& values) const override;
    std::string SubstringName() const override;
    std::string Concat(const std::vector<std::string>& parts) const override;
    std::string PrefixLikeCondition(const std::string& column, const std::string& param) const override;
    std::string PrefixLikePattern(const std::string& prefix) const override;
    std::string SearchedCase(const std::vector<TCaseBranch>& branches) const override;
    size_t MaxBoundValues() const override;
    std::string AtMostRows(const std::string& select, int rows) const override;
};

// Any other database behind ODBC: the standard forms, without row values.
class TOdbcDialect final : public TSqlDialect {};

// The one object of the family (PostgreSQL: of a database whose collation is
// not known to order by code points); Unknown gets the ODBC dialect.
const TSqlDialect& DialectOfFamily(TProviderFamily family);

// "select TOP n ..." for the families that write the limit after SELECT.
std::string SelectTop(const std::string& select, int rows);
