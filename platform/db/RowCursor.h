#pragma once
// A forward-only cursor over the rows of a query, read as they arrive: on
// SQLite through the sqlite3 C API and on PostgreSQL through libpq (a
// server-side cursor for the first rows, then the rest as the server sends
// them), both on the handle of the connection's own Qt connection; on any
// other connection through Qt SQL.
// Values are handed out as UTF-8 text views and numbers, with no per-row
// buffer. Field positions are resolved once.
//
// A cursor belongs to the thread that opened it. Another statement on its
// PostgreSQL connection and thread first stops it: the server closes its
// rows, and its next Next raises EDatabaseError.

#include "platform/db/DataSet.h"

#include <memory>
#include <string>
#include <string_view>

class TADOConnection;
class TCursorSource;

// How a PostgreSQL cursor reads its rows: Streamed, the first rows at once
// through a server-side cursor and, outside a transaction of the caller, the
// rest from the statement run again in the same snapshot (so its rows must be
// the same each time it runs: no volatile functions); Whole as one plain
// statement whose rows the client holds once it returns (for a small result,
// such as a grouped one: the server may run its plan in parallel, and the
// connection is free at once).
// The other databases read alike either way.
enum class TRowRead { Streamed, Whole };

class PLATFORM_API TRowCursor {
public:
    // Runs the statement on the calling thread's connection (opening a closed
    // one). EDatabaseError when there is no connection, a placeholder has no
    // value, or the database reports an error.
    TRowCursor(TADOConnection* connection, const std::string& sql, const TParamValues& params,
               TRowRead read = TRowRead::Streamed);
    ~TRowCursor(); // stops a result not read to its end
    TRowCursor(const TRowCursor&) = delete;
    TRowCursor& operator=(const TRowCursor&) = delete;

    int FieldCount() const;
    const std::string& FieldName(int field) const;
    // The position of the first field of that name (letter case ignored); -1 when none.
    int FindField(const std::string& name) const;

    // Moves to the next row; false after the last one. EDatabaseError when the
    // database fails while the rows are read.
    bool Next();
    // Whether Next can return without waiting for the database server (rows
    // that a server still sorts): true where the rows are read in process.
    bool RowReady();

    // The current row's values; field is in 0..FieldCount()-1.
    bool IsNull(int field) const;
    // The value in the standard text form (as Variant::ToString gives it:
    // integers and decimals as plain decimals, dates as yyyy-mm-dd, booleans
    // "True"/"False"); "" for null. Valid until the next call of Next.
    std::string_view Text(int field);
    // True with the value for a number (integer, decimal, floating point);
    // false for null and for every other kind of value.
    bool Number(int field, double& value) const;

private:
    std::unique_ptr<TCursorSource> FSource;
};
