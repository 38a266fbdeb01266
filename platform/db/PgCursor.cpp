// TRowCursor on PostgreSQL: libpq on the Qt connection's own handle, through
// a server-side cursor fetched in batches, so that the first rows come as
// soon as the server has them and never the whole result sits in the client;
// or, read whole, one plain statement whose rows the client holds.
// Values are read by their column type, as the Qt driver reads them.
#include "platform/db/CursorSource.h"
#include "platform/db/DriverErrors.h"

#include <libpq-fe.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace {

// Type oids of the catalogue.
constexpr Oid BoolOid = 16, Int8Oid = 20, Int2Oid = 21, Int4Oid = 23, OidOid = 26, Float4Oid = 700,
              Float8Oid = 701, NumericOid = 1700, DateOid = 1082, TimestampOid = 1114, TimestampTzOid = 1184;

enum class TKind { Text, Boolean, Integer, Decimal, Date, Timestamp };

TKind KindOf(Oid type)
{
    switch (type) {
    case BoolOid: return TKind::Boolean;
    case Int2Oid:
    case Int4Oid:
    case Int8Oid:
    case OidOid: return TKind::Integer;
    case Float4Oid:
    case Float8Oid:
    case NumericOid: return TKind::Decimal;
    case DateOid: return TKind::Date;
    // The Qt driver keeps its sessions in UTC: the offset of a timestamptz is +00.
    case TimestampOid:
    case TimestampTzOid: return TKind::Timestamp;
    default: return TKind::Text;
    }
}

// Reads digits of a fixed count at text[at]; false when they are not there.
bool Digits(std::string_view text, size_t at, size_t count, int& value)
{
    if (at + count > text.size())
        return false;
    auto [end, ec] = std::from_chars(text.data() + at, text.data() + at + count, value);
    return ec == std::errc() && end == text.data() + at + count;
}

// "yyyy-mm-dd" and "yyyy-mm-dd hh:mm:ss[.ffffff][+zz]" as the server writes them (DateStyle ISO).
bool ParseStamp(std::string_view text, bool withTime, TDateTimeValue& value)
{
    if (!Digits(text, 0, 4, value.Year) || text.size() < 10 || text[4] != '-' || !Digits(text, 5, 2, value.Month) ||
        text[7] != '-' || !Digits(text, 8, 2, value.Day))
        return false;
    if (!withTime)
        return text.size() == 10;
    value.HasTime = true;
    return text.size() >= 19 && text[10] == ' ' && Digits(text, 11, 2, value.Hour) && text[13] == ':' &&
           Digits(text, 14, 2, value.Minute) && text[16] == ':' && Digits(text, 17, 2, value.Second);
}

std::string TextOf(const Variant& value)
{
    switch (value.GetKind()) {
    case Variant::Kind::Boolean:
        return value.AsBoolean() ? "true" : "false";
    case Variant::Kind::Double: {
        char buffer[32];
        auto end = std::to_chars(buffer, buffer + sizeof buffer, value.AsDouble()).ptr;
        return std::string(buffer, end);
    }
    case Variant::Kind::DateTime: {
        const TDateTimeValue& d = value.AsDateTime();
        char buffer[40];
        int length = d.HasTime ? std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", d.Year,
                                               d.Month, d.Day, d.Hour, d.Minute, d.Second, d.Millisecond)
                               : std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", d.Year, d.Month, d.Day);
        return std::string(buffer, static_cast<size_t>(length));
    }
    default:
        return value.ToString();
    }
}

// The error of a failed result (or of the connection when there is none).
EDatabaseError PgError(PGconn* connection, const PGresult* result)
{
    std::string message = result ? PQresultErrorMessage(result) : PQerrorMessage(connection);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    TDriverError driver = PostgresDriverError(state ? state : "");
    if (const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr)
        driver.PrimaryMessage = primary;
    if (PQstatus(connection) == CONNECTION_BAD)
        driver.ConnectionLost = true;
    return EDatabaseError("TRowCursor: " + message, std::move(driver));
}

struct TClear {
    void operator()(PGresult* result) const { PQclear(result); }
};
using TResultPtr = std::unique_ptr<PGresult, TClear>;

// Rows fetched at first, for the first screen, and then at each fetch.
constexpr int FirstFetchRows = 100, FetchRows = 2000;

// A query (SELECT or VALUES), which a server-side cursor can hold.
bool IsQuery(const std::string& sql)
{
    const size_t start = sql.find_first_not_of(" \t\r\n(");
    const std::string word = LowerCaseAscii(sql.substr(start == std::string::npos ? sql.size() : start, 6));
    return word == "select" || word == "values";
}

// The rows of a query: first through a server-side cursor, which the server
// plans for its first rows, so that they come at once. Inside a transaction
// of the caller the cursor is fetched a batch at a time, each batch held
// whole, and between two batches the connection is free. Outside one, the
// cursor's first batch and the rest share one snapshot in a repeatable-read
// transaction of their own: when the first batch does not hold every row, the
// statement runs once more as a plain statement, which the server may plan
// for all its rows (in parallel), and its rows come one at a time as the
// server sends them (single-row mode), the rows the first batch gave left
// out, so that every row comes once and in the statement's order. Any other
// statement runs once, its rows read one at a time. However the rows end,
// what is in flight is cancelled on the server and read to its end, and the
// cursor closed (its own transaction ended) before anything else runs.
// Read whole, a statement runs once and the client holds its rows.
class TPgCursor : public TCursorSource {
public:
    TPgCursor(PGconn* connection, std::string connectionName, const std::string& sql, const TParamValues& params,
              TRowRead read)
        : FMark(std::move(connectionName), [this] { Stop(); }), FConnection(connection)
    {
        const TPositionalText statement = ToPositional(sql, TMarkers::Numbered);
        const std::vector<const Variant*> bound = BoundValues(statement, params, "TRowCursor");
        std::vector<std::string> texts;
        std::vector<const char*> values;
        texts.reserve(bound.size());
        for (const Variant* value : bound) {
            const bool null = value->IsNull() || value->IsEmpty();
            texts.push_back(null ? std::string() : TextOf(*value));
            values.push_back(null ? nullptr : texts.back().c_str());
        }
        try {
            if (read == TRowRead::Whole) {
                RunWhole(statement.Text, values);
                return;
            }
            if (IsQuery(statement.Text)) {
                static thread_local unsigned serial = 0;
                FCursorName = "rowcursor_" + std::to_string(++serial);
                FOwnTransaction = PQtransactionStatus(connection) == PQTRANS_IDLE;
                if (FOwnTransaction)
                    Run("BEGIN ISOLATION LEVEL REPEATABLE READ", {});
                Run("DECLARE " + FCursorName + " NO SCROLL CURSOR FOR " + statement.Text, values);
                FetchBatch(FirstFetchRows);
                if (FOwnTransaction && FBatchRows == FirstFetchRows)
                    SendRest(statement.Text, values);
            } else {
                SendBatch(statement.Text, values);
                // The first row, or the end of the rows, describes the fields.
                FPending = NextInBatch();
            }
        } catch (...) {
            End();
            throw;
        }
        FScratch.resize(FNames.size());
    }
    ~TPgCursor() override { End(); }
    TPgCursor(const TPgCursor&) = delete;
    TPgCursor& operator=(const TPgCursor&) = delete;

    bool Next() override
    {
        if (FStopped) {
            TDriverError stopped;
            stopped.Stopped = true;
            throw EDatabaseError("TRowCursor: the rows were stopped for another statement on the connection", stopped);
        }
        if (std::exchange(FPending, false))
            return true;
        if (FHeldRows >= 0 && ++FRow < FHeldRows)
            return true;
        try {
            while (!FEnded) {
                if (FInBatch) {
                    FHeldRows = -1;
                    FRow = 0;
                    while (NextInBatch())
                        if (!GivenBefore())
                            return true;
                }
                if (FAsked < 0 || FBatchRows < FAsked) {
                    End(); // every row read: the connection is free again
                    return false;
                }
                FetchBatch(FetchRows);
                if (++FRow < FHeldRows)
                    return true;
            }
        } catch (...) {
            End();
            throw;
        }
        return false;
    }

    bool RowReady() override
    {
        if (FEnded || FPending || (FHeldRows >= 0 && FRow + 1 < FHeldRows) || !FInBatch)
            return true;
        if (!PQisBusy(FConnection))
            return true;
        PQconsumeInput(FConnection);
        return !PQisBusy(FConnection);
    }

    bool IsNull(int field) const override { return PQgetisnull(FResult.get(), FRow, field) != 0; }

    std::string_view Text(int field) override
    {
        if (IsNull(field))
            return {};
        std::string_view text(PQgetvalue(FResult.get(), FRow, field),
                              static_cast<size_t>(PQgetlength(FResult.get(), FRow, field)));
        switch (FKinds[static_cast<size_t>(field)]) {
        case TKind::Boolean:
            return text == "t" ? "True" : "False";
        case TKind::Decimal:
            return Scratch(field, FloatToStrG(std::strtod(text.data(), nullptr)));
        case TKind::Date:
        case TKind::Timestamp: {
            TDateTimeValue stamp;
            if (!ParseStamp(text, FKinds[static_cast<size_t>(field)] == TKind::Timestamp, stamp))
                return text;
            return Scratch(field, Variant(stamp).ToString());
        }
        default:
            return text;
        }
    }

    bool Number(int field, double& value) const override
    {
        if (IsNull(field))
            return false;
        const char* text = PQgetvalue(FResult.get(), FRow, field);
        switch (FKinds[static_cast<size_t>(field)]) {
        case TKind::Integer: {
            int64_t integer = 0;
            std::from_chars(text, text + std::strlen(text), integer);
            value = static_cast<double>(integer);
            return true;
        }
        case TKind::Decimal:
            value = std::strtod(text, nullptr);
            return true;
        default:
            return false;
        }
    }

private:
    // Runs the statement to its end: its rows, if any, are held in FResult.
    void RunWhole(const std::string& sql, const std::vector<const char*>& values)
    {
        TResultPtr result(PQexecParams(FConnection, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                       values.data(), nullptr, nullptr, 0));
        const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && status != PGRES_EMPTY_QUERY)
            throw PgError(FConnection, result.get());
        Describe(result.get());
        FScratch.resize(FNames.size());
        FHeldRows = PQntuples(result.get());
        FRow = -1;
        FResult = std::move(result);
        FEnded = true; // the connection is free
        FMark.Release();
    }
    // Runs a statement without rows; EDatabaseError when it fails.
    void Run(const std::string& sql, const std::vector<const char*>& values)
    {
        TResultPtr result(PQexecParams(FConnection, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                       values.data(), nullptr, nullptr, 0));
        if (!result || PQresultStatus(result.get()) != PGRES_COMMAND_OK)
            throw PgError(FConnection, result.get());
    }
    // Fetches at most `rows` rows of the cursor into FResult, held whole.
    void FetchBatch(int rows)
    {
        const std::string fetch = "FETCH FORWARD " + std::to_string(rows) + " FROM " + FCursorName;
        TResultPtr result(PQexec(FConnection, fetch.c_str()));
        if (!result || PQresultStatus(result.get()) != PGRES_TUPLES_OK)
            throw PgError(FConnection, result.get());
        Describe(result.get());
        FHeldRows = FBatchRows = PQntuples(result.get());
        FRow = -1;
        FAsked = rows;
        FResult = std::move(result);
    }
    // Closes the cursor, whose first batch FResult holds, and sends the
    // statement again for the rest of its rows; GivenBefore tells the rows of
    // that batch when they come again.
    void SendRest(const std::string& sql, const std::vector<const char*>& values)
    {
        Run("CLOSE " + FCursorName, {});
        FCursorName.clear();
        for (int row = 0; row < FBatchRows; ++row)
            ++FGiven[RowText(row)];
        FGivenLeft = FBatchRows;
        SendBatch(sql, values);
        FCancelOnEnd = true;
    }
    // The values of a row of FResult as one text that tells rows apart.
    std::string RowText(int row) const
    {
        std::string text;
        for (int field = 0; field < PQnfields(FResult.get()); ++field) {
            if (PQgetisnull(FResult.get(), row, field)) {
                text += '-';
                continue;
            }
            const int length = PQgetlength(FResult.get(), row, field);
            text += std::to_string(length);
            text += ':';
            text.append(PQgetvalue(FResult.get(), row, field), static_cast<size_t>(length));
        }
        return text;
    }
    // Whether the current row is one of the first batch's rows coming again:
    // each of them is left out once.
    bool GivenBefore()
    {
        if (FGivenLeft == 0)
            return false;
        const auto given = FGiven.find(RowText(0));
        if (given == FGiven.end() || given->second == 0)
            return false;
        --given->second;
        if (--FGivenLeft == 0)
            FGiven.clear();
        return true;
    }
    // Sends a statement whose rows come one at a time, all of them.
    void SendBatch(const std::string& sql, const std::vector<const char*>& values)
    {
        if (!PQsendQueryParams(FConnection, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                               nullptr, nullptr, 0))
            throw PgError(FConnection, nullptr);
        PQsetSingleRowMode(FConnection);
        FInBatch = true;
        FAsked = -1;
    }
    // The batch's next row into FResult; false once the batch is done.
    bool NextInBatch()
    {
        FResult.reset();
        while (TResultPtr result{PQgetResult(FConnection)}) {
            switch (PQresultStatus(result.get())) {
            case PGRES_SINGLE_TUPLE:
                Describe(result.get());
                FResult = std::move(result);
                return true;
            case PGRES_TUPLES_OK:
                Describe(result.get());
                break;
            case PGRES_COMMAND_OK:
            case PGRES_EMPTY_QUERY:
                break;
            default: {
                EDatabaseError error = PgError(FConnection, result.get());
                Drain();
                throw error;
            }
            }
        }
        FInBatch = false;
        return false;
    }
    void Describe(const PGresult* result)
    {
        if (!FNames.empty() || FDescribed)
            return;
        FDescribed = true;
        for (int i = 0; i < PQnfields(result); ++i) {
            FNames.emplace_back(PQfname(result, i));
            FKinds.push_back(KindOf(PQftype(result, i)));
        }
    }
    // Reads what is in flight to its end.
    void Drain()
    {
        while (PGresult* result = PQgetResult(FConnection))
            PQclear(result);
        FInBatch = false;
    }
    // Stops the rows in flight on the server.
    void Cancel()
    {
        if (PGcancel* cancel = PQgetCancel(FConnection)) {
            char error[256];
            PQcancel(cancel, error, sizeof error);
            PQfreeCancel(cancel);
        }
    }
    // Closes the cursor and ends its own transaction; a transaction that
    // failed is rolled back, the caller's is left to the caller.
    void End()
    {
        if (FEnded)
            return;
        FEnded = true;
        FMark.Release();
        FResult.reset();
        if (FInBatch) {
            if (FCancelOnEnd)
                Cancel();
            Drain();
        }
        const bool failed = PQtransactionStatus(FConnection) == PQTRANS_INERROR;
        std::string finish = failed || FCursorName.empty() ? "" : "CLOSE " + FCursorName;
        if (FOwnTransaction)
            finish += (finish.empty() ? "" : "; ") + std::string(failed ? "ROLLBACK" : "COMMIT");
        if (!finish.empty())
            PQclear(PQexec(FConnection, finish.c_str()));
    }
    void Stop()
    {
        End();
        FStopped = true;
    }

    TStreamingMark FMark;
    PGconn* FConnection;
    std::string FCursorName; // empty: the statement runs without a cursor
    bool FOwnTransaction = false;
    TResultPtr FResult; // the current row, or every row when read whole
    int FRow = 0;       // the current row's place in FResult
    int FHeldRows = -1; // read whole or fetched: the rows FResult holds
    bool FPending = false; // FResult holds a row that Next has not handed out yet
    bool FInBatch = false; // rows of a batch are in flight
    int FBatchRows = 0, FAsked = -1; // of the last FETCH; FAsked -1: the rows of one statement
    bool FDescribed = false;
    bool FCancelOnEnd = false; // the rows in flight are the rest of a cursor's
    std::unordered_map<std::string, int> FGiven; // rows of the first batch not yet come again
    int FGivenLeft = 0;
    std::vector<TKind> FKinds;
    bool FEnded = false;   // closed: the connection is free
    bool FStopped = false; // another statement took the connection
};

} // namespace

std::unique_ptr<TCursorSource> OpenPgCursor(const void* handle, const std::string& connectionName,
                                            const std::string& sql, const TParamValues& params, TRowRead read)
{
    auto* connection = static_cast<PGconn*>(const_cast<void*>(handle));
    // A result the Qt driver still reads from: Qt's own path keeps the two apart.
    if (PQstatus(connection) != CONNECTION_OK || PQtransactionStatus(connection) == PQTRANS_ACTIVE ||
        PQisBusy(connection))
        return nullptr;
    return std::make_unique<TPgCursor>(connection, connectionName, sql, params, read);
}
