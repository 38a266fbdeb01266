// TRowCursor on PostgreSQL: libpq in single-row mode on the Qt connection's own
// handle, so that rows arrive one at a time and never sit in the client as a
// whole result. Values are read by their column type, as the Qt driver reads them.
#include "platform/db/CursorSource.h"
#include "platform/db/DriverErrors.h"

#include <libpq-fe.h>

#include <charconv>
#include <cstdlib>
#include <cstring>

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

// A statement sent on the connection; leaves the connection idle however it
// ends: a result not read to its end is cancelled (outside a transaction of
// the caller, which a cancel would abort) and its rest discarded.
class TRunning {
public:
    TRunning(PGconn* connection, bool inTransaction) : FConnection(connection), FInTransaction(inTransaction) {}
    ~TRunning() { Stop(); }
    TRunning(const TRunning&) = delete;
    TRunning& operator=(const TRunning&) = delete;

    // Ends a statement not read to its end: cancelled on the server, its rest discarded.
    void Stop()
    {
        if (FFinished)
            return;
        if (!FInTransaction)
            if (PGcancel* cancel = PQgetCancel(FConnection)) {
                char error[256];
                PQcancel(cancel, error, sizeof error);
                PQfreeCancel(cancel);
            }
        Discard();
    }

    PGconn* Connection() const { return FConnection; }
    bool Finished() const { return FFinished; }
    // The next result; null once the statement is done.
    TResultPtr Get()
    {
        if (FFinished)
            return nullptr;
        TResultPtr result(PQgetResult(FConnection));
        FFinished = !result;
        return result;
    }
    void Discard()
    {
        while (PGresult* result = PQgetResult(FConnection))
            PQclear(result);
        FFinished = true;
    }

private:
    PGconn* FConnection;
    bool FInTransaction;
    bool FFinished = false;
};

class TPgCursor : public TCursorSource {
public:
    TPgCursor(PGconn* connection, std::string connectionName, const std::string& sql, const TParamValues& params)
        : FMark(std::move(connectionName), [this] { Stop(); }), FRunning(connection, PQtransactionStatus(connection) != PQTRANS_IDLE)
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
        if (!PQsendQueryParams(connection, statement.Text.c_str(), static_cast<int>(values.size()), nullptr,
                               values.data(), nullptr, nullptr, 0)) {
            EDatabaseError error = PgError(connection, nullptr);
            FRunning.Discard();
            throw error;
        }
        PQsetSingleRowMode(connection); // without it the rows come as one result, read the same way
        // The first result describes the fields.
        if (Fetch()) {
            const int fields = PQnfields(FResult.get());
            for (int i = 0; i < fields; ++i) {
                FNames.emplace_back(PQfname(FResult.get(), i));
                FKinds.push_back(KindOf(PQftype(FResult.get(), i)));
            }
        }
        FScratch.resize(FNames.size());
    }

    bool Next() override
    {
        if (FStopped)
            throw EDatabaseError("TRowCursor: the rows were stopped for another statement on the connection");
        if (FResult && FRow + 1 < PQntuples(FResult.get())) {
            ++FRow;
            return true;
        }
        while (Fetch())
            if (PQntuples(FResult.get()) > 0) {
                FRow = 0;
                return true;
            }
        return false;
    }

    bool IsNull(int field) const override { return PQgetisnull(FResult.get(), FRow, field) != 0; }

    std::string_view Text(int field) override
    {
        if (IsNull(field))
            return {};
        std::string_view text(PQgetvalue(FResult.get(), FRow, field),
                              static_cast<size_t>(PQgetlength(FResult.get(), FRow, field)));
        std::string& scratch = FScratch[static_cast<size_t>(field)];
        switch (FKinds[static_cast<size_t>(field)]) {
        case TKind::Boolean:
            return text == "t" ? "True" : "False";
        case TKind::Decimal:
            return scratch = FloatToStrG(std::strtod(text.data(), nullptr));
        case TKind::Date:
        case TKind::Timestamp: {
            TDateTimeValue stamp;
            if (!ParseStamp(text, FKinds[static_cast<size_t>(field)] == TKind::Timestamp, stamp))
                return text;
            return scratch = Variant(stamp).ToString();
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
    void Stop()
    {
        FRunning.Stop();
        FResult.reset();
        FStopped = true;
    }

    // Takes the next result that carries rows or describes them; false when
    // the statement is done. EDatabaseError for an error result.
    bool Fetch()
    {
        FResult.reset();
        FRow = -1;
        while (TResultPtr result = FRunning.Get()) {
            switch (PQresultStatus(result.get())) {
            case PGRES_SINGLE_TUPLE:
            case PGRES_TUPLES_OK:
                FResult = std::move(result);
                return true;
            case PGRES_COMMAND_OK:
            case PGRES_EMPTY_QUERY:
                break;
            default: {
                EDatabaseError error = PgError(FRunning.Connection(), result.get());
                FRunning.Discard();
                FMark.Release();
                throw error;
            }
            }
        }
        FMark.Release(); // the connection is free again
        return false;
    }

    TStreamingMark FMark;
    TRunning FRunning;
    TResultPtr FResult; // the result of the current row
    int FRow = -1;
    std::vector<TKind> FKinds;
    bool FStopped = false; // another statement took the connection
};

} // namespace

std::unique_ptr<TCursorSource> OpenPgCursor(const void* handle, const std::string& connectionName,
                                            const std::string& sql, const TParamValues& params)
{
    auto* connection = static_cast<PGconn*>(const_cast<void*>(handle));
    // A result the Qt driver still reads from: Qt's own path keeps the two apart.
    if (PQstatus(connection) != CONNECTION_OK || PQtransactionStatus(connection) == PQTRANS_ACTIVE ||
        PQisBusy(connection))
        return nullptr;
    return std::make_unique<TPgCursor>(connection, connectionName, sql, params);
}
