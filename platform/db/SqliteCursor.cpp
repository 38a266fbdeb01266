// TRowCursor on SQLite: sqlite3_step on the Qt connection's own handle. Values
// are read by their storage class, as the Qt driver reads them.
#include "platform/db/CursorSource.h"
#include "platform/db/DriverErrors.h"

#include <sqlite3.h>

#include <cctype>
#include <charconv>

namespace {

// Takes n modulo 100, so 7 gives "07" and 123 gives "23". The padding keeps each part of a date or
// time at a fixed width.
std::string TwoDigits(int n)
{
    return std::string(1, char('0' + n / 10 % 10)) + char('0' + n % 10);
}

// Dates and times as the Qt driver binds them: ISO 8601, with milliseconds.
std::string IsoText(const TDateTimeValue& d)
{
    std::string text = std::to_string(d.Year) + "-" + TwoDigits(d.Month) + "-" + TwoDigits(d.Day);
    if (!d.HasTime)
        return text;
    // Three digits, padded with zeros: 7 becomes "007" and 45 becomes "045". The last 0 ends the
    // array so that it can be appended as a C string.
    char ms[4] = {char('0' + d.Millisecond / 100 % 10), char('0' + d.Millisecond / 10 % 10),
                  char('0' + d.Millisecond % 10), 0};
    return text + "T" + TwoDigits(d.Hour) + ":" + TwoDigits(d.Minute) + ":" + TwoDigits(d.Second) + "." + ms;
}

// The constructor prepares the statement, binds its values and reads the column names; each Next
// then steps to one row, which IsNull, Text and Number read in place. The connection is borrowed
// and must stay open for the cursor's whole life, while the statement is owned and finalized with
// the cursor.
class TSqliteCursor : public TCursorSource {
public:
    TSqliteCursor(sqlite3* db, const std::string& sql, const TParamValues& params) : FDb(db)
    {
        // Placeholders are matched with their values first, so a missing value throws before
        // SQLite has prepared anything.
        const TPositionalText statement = ToPositional(sql);
        const std::vector<const Variant*> bound = BoundValues(statement, params, "TRowCursor");
        const char* tail = nullptr;
        sqlite3_stmt* prepared = nullptr;
        const int rc =
            sqlite3_prepare_v2(FDb, statement.Text.c_str(), static_cast<int>(statement.Text.size()), &prepared, &tail);
        // Ownership is taken before rc is looked at: when the constructor throws, the class's
        // destructor does not run but its members' do, so FOwned still finalizes the statement.
        // After a failed prepare the pointer is null and nothing is finalized.
        FOwned.reset(prepared);
        FStatement = prepared;
        if (rc != SQLITE_OK)
            Fail();
        // SQLite compiles the first statement and leaves tail just behind it. For "select 1;
        // select 2" the text left after the spaces is "select 2", which is refused rather than
        // silently ignored; trailing white space is accepted.
        while (tail && *tail && std::isspace(static_cast<unsigned char>(*tail)))
            ++tail;
        if (tail && *tail && *tail != ';')
            throw EDatabaseError("TRowCursor: one statement at a time");
        // SQLite numbers its parameters from 1, the vector from 0.
        for (size_t i = 0; i < bound.size(); ++i)
            Bind(static_cast<int>(i) + 1, *bound[i]);
        // The column count and names are known once the statement is prepared, so they are there
        // even when the query returns no rows. SQLite gives a null name when it runs out of
        // memory, which std::string must not be built from.
        const int fields = sqlite3_column_count(FStatement);
        for (int i = 0; i < fields; ++i) {
            const char* name = sqlite3_column_name(FStatement, i);
            FNames.emplace_back(name ? name : "");
        }
        FScratch.resize(FNames.size());
    }

    bool Next() override
    {
        // After SQLITE_DONE another sqlite3_step would run the statement again from the start, so
        // the end is remembered and later calls stop here.
        if (FDone)
            return false;
        const int rc = sqlite3_step(FStatement);
        if (rc == SQLITE_ROW)
            return true;
        // Set before Fail throws, so a call to Next after an error returns false instead of
        // stepping the failed statement again.
        FDone = true;
        if (rc != SQLITE_DONE)
            Fail();
        return false;
    }

    bool IsNull(int field) const override { return sqlite3_value_type(Value(field)) == SQLITE_NULL; }

    // Text and blobs are returned as views into SQLite's own memory, which the next step
    // invalidates; a caller that keeps them longer must copy. Numbers have no stored text, so
    // theirs is written to the field's scratch slot. NULL and an empty text both come back empty,
    // and IsNull tells them apart.
    std::string_view Text(int field) override
    {
        sqlite3_value* value = Value(field);
        switch (sqlite3_value_type(value)) {
        case SQLITE_NULL:
            return {};
        case SQLITE_INTEGER: {
            // The longest 64-bit integer, -9223372036854775808, takes 20 characters. to_chars
            // writes no terminating zero, hence the length from end.
            char buffer[24];
            auto end = std::to_chars(buffer, buffer + sizeof buffer, sqlite3_value_int64(value)).ptr;
            return Scratch(field, std::string_view(buffer, static_cast<size_t>(end - buffer)));
        }
        case SQLITE_FLOAT:
            return Scratch(field, FloatToStrG(sqlite3_value_double(value)));
        case SQLITE_BLOB: {
            // A blob of length zero gives a null pointer and a size of 0, which together still
            // make a valid empty view.
            const void* bytes = sqlite3_value_blob(value);
            return {static_cast<const char*>(bytes), static_cast<size_t>(sqlite3_value_bytes(value))};
        }
        default: {
            // The text is fetched before its size: fetching may convert the value to UTF-8, and
            // sqlite3_value_bytes then counts the converted bytes.
            const unsigned char* text = sqlite3_value_text(value);
            return {reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_value_bytes(value))};
        }
        }
    }

    // Goes by the storage class and parses nothing: a text "12" returns false and leaves value as
    // it was. Integers beyond 2^53 may lose their last digits in the double.
    bool Number(int field, double& value) const override
    {
        sqlite3_value* cell = Value(field);
        switch (sqlite3_value_type(cell)) {
        case SQLITE_INTEGER:
            value = static_cast<double>(sqlite3_value_int64(cell));
            return true;
        case SQLITE_FLOAT:
            value = sqlite3_value_double(cell);
            return true;
        default:
            return false;
        }
    }

private:
    // The field's value in the current row, read through the value interface:
    // one call to the statement a value, not one each for its type, text and
    // size. The cursor and its connection belong to one thread, which is all
    // a value read this way asks.
    sqlite3_value* Value(int field) const { return sqlite3_column_value(FStatement, field); }

    [[noreturn]] void Fail() const
    {
        // The code and message belong to the connection's latest call, so they are read before
        // anything else is done on it.
        TDriverError driver = SqliteDriverError(sqlite3_extended_errcode(FDb));
        driver.PrimaryMessage = sqlite3_errmsg(FDb);
        std::string message = "TRowCursor: " + driver.PrimaryMessage;
        throw EDatabaseError(std::move(message), std::move(driver));
    }

    void Bind(int index, const Variant& value)
    {
        int rc = SQLITE_OK;
        switch (value.GetKind()) {
        case Variant::Kind::Empty:
        case Variant::Kind::Null:
            rc = sqlite3_bind_null(FStatement, index);
            break;
        case Variant::Kind::Boolean:
            rc = sqlite3_bind_int64(FStatement, index, value.AsBoolean() ? 1 : 0);
            break;
        case Variant::Kind::Integer:
            rc = sqlite3_bind_int64(FStatement, index, value.AsInteger());
            break;
        case Variant::Kind::Double:
            rc = sqlite3_bind_double(FStatement, index, value.AsDouble());
            break;
        case Variant::Kind::Text: {
            // The string is gone at the end of this block, so SQLITE_TRANSIENT makes SQLite take
            // its own copy of the bytes.
            const std::string text = value.ToString();
            rc = sqlite3_bind_text(FStatement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            break;
        }
        case Variant::Kind::DateTime: {
            const std::string text = IsoText(value.AsDateTime());
            rc = sqlite3_bind_text(FStatement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK)
            Fail();
    }

    struct TFinalize {
        void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
    };
    sqlite3* FDb;
    std::unique_ptr<sqlite3_stmt, TFinalize> FOwned;
    sqlite3_stmt* FStatement = nullptr; // FOwned's
    bool FDone = false;
};

} // namespace

std::unique_ptr<TCursorSource> OpenSqliteCursor(const void* handle, const std::string& sql,
                                                const TParamValues& params)
{
    // handle must be the sqlite3 pointer itself, not the address of a variable holding it.
    return std::make_unique<TSqliteCursor>(static_cast<sqlite3*>(const_cast<void*>(handle)), sql, params);
}
