#pragma once
// The SQL that differs between the database families the module runs on.
// The interface the module builds its statements with: one stateless object
// per family, which DialectOf picks from the connection's database family
// (chosen by the platform once per connection) and, on PostgreSQL, from
// whether the database's collation orders texts by code points. Every text a member writes is
// SQL written by the caller or fixed here, never a value: values stay bound.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class TADOConnection;

// One branch of a searched CASE: the condition and the result when it holds.
struct TCaseBranch {
    std::string Condition;
    std::string Result;
};

// A range of texts: from From (included) to below Below (excluded; none: no end).
struct TTextRange {
    std::string From;
    std::optional<std::string> Below;
};

class TSqlDialect {
public:
    virtual ~TSqlDialect() = default;

    // The value-mapping expression of expression over values read as pairs of
    // compared value and result, an odd last value being the alternative.
    // This base form, "IIF(E=W0,W1,WN)", needs two values (EListError).
    virtual std::string Decode(const std::string& expression, const std::vector<std::string>& values) const;
    // The name of the substring function: start and length follow the text.
    virtual std::string SubstringName() const;
    // SubstringName()(expression,start,length).
    std::string Substring(const std::string& expression, int start, int length) const;
    // The texts joined into one: "a || b".
    virtual std::string Concat(const std::vector<std::string>& parts) const;

    // "column LIKE :param" with the escape clause the family needs.
    virtual std::string PrefixLikeCondition(const std::string& column, const std::string& param) const;
    // The value bound to that condition: the prefix with its wildcards
    // escaped, then "%", so that the prefix matches only itself.
    virtual std::string PrefixLikePattern(const std::string& prefix) const;

    // Whether every text that the prefix's LIKE condition matches begins with
    // the prefix itself, byte for byte, so that the matched rows share it as
    // written. This base form: when the prefix has no letter and nothing
    // outside ASCII, as a collation may ignore letter case and accents.
    virtual bool PrefixMatchesItself(const std::string& prefix) const;
    // A range on the column, beside the prefix's LIKE condition, that keeps
    // every row the LIKE matches and that an index in the column's own order
    // can serve: from the prefix to below the least text above every text
    // beginning with it. None for an empty prefix, where the prefix does not
    // match itself, or where the family's text order is not known to be that
    // of the characters (this base form: none).
    virtual std::optional<TTextRange> PrefixRange(const std::string& prefix) const;
    // A bound text value read as a result column: where the family cannot
    // tell a placeholder's type there, with its type. This base form: as it is.
    virtual std::string TextValue(const std::string& placeholder) const;

    // True when a equals b or both are NULL, for two expressions (usually a
    // column and a :placeholder, which may be written twice): this base form
    // "(a = b OR (a IS NULL AND b IS NULL))".
    virtual std::string NullSafeEqual(const std::string& a, const std::string& b) const;
    // The column holds the empty text: "column = ''"; where the family stores
    // '' as NULL, "column IS NULL".
    virtual std::string EqualsEmptyText(const std::string& column) const;

    // The first branch that holds gives its result; none gives NULL.
    virtual std::string SearchedCase(const std::vector<TCaseBranch>& branches) const;

    // Whether the family compares row values: "(a,b) IN ((x,y),...)".
    virtual bool HasRowValues() const;
    // columns IN rows, each row one expression (usually a :placeholder) per
    // column. One column gives "c IN (e1,e2)"; without row values the
    // condition is spelled out as "((c1=e1 and c2=e2) or (...))". No rows or a
    // row of the wrong width: EListError.
    std::string RowValuesIn(const std::vector<std::string>& columns,
                            const std::vector<std::vector<std::string>>& rows) const;
    // The most values one statement may carry bound.
    virtual size_t MaxBoundValues() const;

    // The statement that, run first in a write transaction, keeps what its
    // checks read true until it ends: a table lock that keeps other writers
    // out while readers go on, or an isolation level under which the checks
    // and the writes share one snapshot and a row another writer changed
    // meanwhile fails the write as busy. Empty when the family needs none or
    // has none. This base form: none, as an engine behind ODBC has no
    // standard statement for it (Access has none at all), so there a change
    // committed between a check and the write it guards is not kept out.
    virtual std::string WriteGuard(const std::string& table) const;

    // The table as a statement names it that reads or writes most of its
    // rows: where the family's planner, not knowing how many rows a condition
    // holds for, goes through an index in the index's order and so visits the
    // rows scattered over the table, the table read whole in its stored order
    // instead. This base form: the table as it is, the planner's choice.
    virtual std::string WholeTableRead(const std::string& table) const;
    // A query of one whole number no smaller than the table's count of rows,
    // read without going through its rows; empty where WholeTableRead is the
    // table as it is.
    virtual std::string RowsAtMost(const std::string& table) const;

    // The select statement (beginning with "select ", no DISTINCT) limited to
    // at most rows rows: "... FETCH FIRST n ROWS ONLY".
    virtual std::string AtMostRows(const std::string& select, int rows) const;

protected:
    // RowValuesIn for two or more columns, the rows checked.
    virtual std::string MultiColumnIn(const std::vector<std::string>& columns,
                                      const std::vector<std::vector<std::string>>& rows) const;
    // EListError for fewer than two values: the IIF forms read a pair.
    static void RequirePair(const std::vector<std::string>& values);
    // The parts joined by the operator.
    static std::string Joined(const std::vector<std::string>& parts, const std::string& separator);
    // The range of the texts beginning with the prefix where texts compare by
    // code points; none when the prefix is not valid UTF-8.
    static std::optional<TTextRange> CodePointRange(const std::string& prefix);
    // The prefix with each of the special characters preceded by a backslash, then "%".
    static std::string BackslashPattern(const std::string& prefix, const std::string& specials);
    // "(c1,...,ck) IN (" + opening + "(e,...),(e,...))": the row-value list;
    // more rows than listRows make lists of listRows joined with OR.
    static std::string RowValueList(const std::vector<std::string>& columns,
                                    const std::vector<std::vector<std::string>>& rows, const std::string& opening,
                                    size_t listRows);
};

// The dialect of the connection's provider family (on PostgreSQL, of its
// database's collation once open); a provider the platform does not map gets
// the generic (ODBC) dialect. The object lives for the program.
const TSqlDialect& DialectOf(TADOConnection* connection);
