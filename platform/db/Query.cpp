/*
 * Runs statements with named parameters through Qt SQL and converts values between Variant and
 * QVariant in both directions. RunStatement is the common path: it stops open streams on the
 * connection, turns the :name placeholders into positional ones, finds their values through
 * BoundValues, and then executes, throwing when the driver reports an error. TADOQuery::Open reads
 * the full result into memory before handing it to the data set, while TADOCommand::Execute
 * discards whatever the statement returns. Both work inside FConnection.Run, which passes them the
 * name of the Qt connection to use.
 */
#include "platform/db/ADO.h"

#include "platform/core/StringList.h"
#include "platform/db/CursorSource.h"
#include "platform/db/DriverErrors.h"
#include "platform/db/Placeholders.h"
#include "platform/db/Statement.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>
#include <QVariant>

#include <cstdlib>
#include <unordered_map>

namespace {

QVariant ToQt(const Variant& value)
{
    switch (value.GetKind()) {
    case Variant::Kind::Empty:
    case Variant::Kind::Null:
        // A null that still has a type: Qt binds it as SQL NULL, not as an empty string.
        return QVariant(QMetaType::fromType<QString>());
    case Variant::Kind::Boolean:
        return QVariant(value.AsBoolean());
    case Variant::Kind::Integer:
        return QVariant(static_cast<qlonglong>(value.AsInteger()));
    case Variant::Kind::Double:
        return QVariant(value.AsDouble());
    case Variant::Kind::Text:
        return QVariant(QString::fromStdString(value.ToString()));
    case Variant::Kind::DateTime: {
        const TDateTimeValue& d = value.AsDateTime();
        QDate date(d.Year, d.Month, d.Day);
        // A value without a time is bound as a plain date, so 2024-03-05 does not turn into a
        // timestamp at midnight.
        if (!d.HasTime)
            return QVariant(date);
        return QVariant(QDateTime(date, QTime(d.Hour, d.Minute, d.Second, d.Millisecond)));
    }
    }
    return {};
}

// Fills in the date part only. HasTime is set by SetTimeOfDay, so a QDateTime goes through both
// functions and a QDate through this one alone.
TDateTimeValue FromQtDate(const QDate& date)
{
    TDateTimeValue d;
    d.Year = date.year();
    d.Month = date.month();
    d.Day = date.day();
    return d;
}

void SetTimeOfDay(TDateTimeValue& d, const QTime& time)
{
    d.Hour = time.hour();
    d.Minute = time.minute();
    d.Second = time.second();
    d.Millisecond = time.msec();
    d.HasTime = true;
}

} // namespace

// The branch follows the type of the value itself; fieldType, the column's type, matters only for
// values that fall through to text. Callers test for null beforehand, as a null would come out
// here as a zero or an empty text.
Variant FromQt(const QVariant& value, QMetaType::Type fieldType)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return Variant(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return Variant(static_cast<int64_t>(value.toLongLong()));
    case QMetaType::ULongLong:
        return Variant(static_cast<int64_t>(value.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return Variant(value.toDouble());
    case QMetaType::QDate:
        return Variant(FromQtDate(value.toDate()));
    case QMetaType::QDateTime: {
        QDateTime stamp = value.toDateTime();
        TDateTimeValue d = FromQtDate(stamp.date());
        SetTimeOfDay(d, stamp.time());
        return Variant(d);
    }
    case QMetaType::QTime: {
        TDateTimeValue d;
        SetTimeOfDay(d, value.toTime());
        return Variant(d);
    }
    case QMetaType::QByteArray: {
        QByteArray bytes = value.toByteArray();
        // The length is passed along so that bytes after a zero byte are kept.
        return Variant(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
    }
    default: {
        std::string text = value.toString().toStdString();
        // A decimal column that a driver reports as text.
        if (fieldType == QMetaType::Double && !text.empty()) {
            char* end = nullptr;
            double number = std::strtod(text.c_str(), &end);
            // The number counts only if strtod used up the whole text: "12.50" becomes 12.5, while
            // "12abc" stays text. Empty text is excluded above because it would pass this test and
            // yield 0.
            if (end && *end == '\0')
                return Variant(number);
        }
        return Variant(std::move(text));
    }
    }
}

// Returns one pointer for each marker, in marker order: for ":a, :b, :a" that is three entries,
// the first and third the same. The pointers refer into values, which must outlive the result.
// Letter case is ignored, and a value that no placeholder names is skipped without an error.
std::vector<const Variant*> BoundValues(const TPositionalText& statement, const TParamValues& values,
                                        const char* who)
{
    // Names in upper case to their values, the first of a name winning: a
    // long IN list binds in linear time.
    std::unordered_map<std::string, const Variant*> byName;
    for (const auto& value : values)
        byName.emplace(UpperCaseAscii(value.Name), &value.Value);
    std::vector<const Variant*> bound;
    bound.reserve(statement.Names.size());
    for (const auto& name : statement.Names) {
        const auto found = byName.find(UpperCaseAscii(name));
        if (found == byName.end())
            throw EDatabaseError(std::string(who) + ": no value for parameter :" + name);
        bound.push_back(found->second);
    }
    return bound;
}

QSqlQuery RunStatement(const std::string& connectionName, const std::string& sql, const TParamValues& values,
                       const char* who)
{
    TStreamingMark::StopStreams(connectionName); // the statement comes first
    TPositionalText statement = ToPositional(sql);
    const std::vector<const Variant*> bound = BoundValues(statement, values, who);
    // The false keeps Qt from opening a closed connection here.
    QSqlDatabase db = QSqlDatabase::database(QString::fromStdString(connectionName), false);
    QSqlQuery query(db);
    // Qt wants this set before the statement is prepared or executed. The rows can then be read
    // only forwards, which is all the callers do with next.
    query.setForwardOnly(true);
    const QString text = QString::fromStdString(statement.Text);
    // A statement without values runs unprepared: the PostgreSQL driver
    // prepares through PREPARE, which takes no DDL.
    if (bound.empty()) {
        if (!query.exec(text))
            throw StatementError(db, query);
        return query;
    }
    if (!query.prepare(text))
        throw StatementError(db, query);
    // Binding is by position, so the order of bound has to match the markers in the text; a
    // repeated name is bound again for each marker.
    for (const Variant* value : bound)
        query.addBindValue(ToQt(*value));
    if (!query.exec())
        throw StatementError(db, query);
    return query;
}

T_CLASS_IMPL(TADOQuery)
T_CLASS_IMPL(TADOCommand)

TADOQuery::TADOQuery(TComponent* owner) : TDataSet(owner) {}

TADOQuery::~TADOQuery() = default;

void TADOQuery::Open()
{
    // A data set that is already open keeps its rows, and the statement is not run again.
    if (Active())
        return;
    std::vector<std::string> names;
    std::vector<std::vector<Variant>> rows;
    FConnection.Run("TADOQuery", TStatementKind::Read, [&](const std::string& connectionName) {
        // Run may call this body a second time on a reopened connection. Without the clearing, the
        // columns and rows of a broken first try would stay in front of the new ones.
        names.clear();
        rows.clear();
        QSqlQuery query = RunStatement(connectionName, FSQL.Text(), FParams, "TADOQuery");
        // Read before the first next, so that a result without rows still has its columns.
        QSqlRecord record = query.record();
        const int columns = record.count();
        std::vector<QMetaType::Type> types;
        for (int i = 0; i < columns; ++i) {
            names.push_back(record.fieldName(i).toStdString());
            types.push_back(static_cast<QMetaType::Type>(record.field(i).metaType().id()));
        }
        while (query.next()) {
            std::vector<Variant> row;
            row.reserve(static_cast<size_t>(columns));
            for (int i = 0; i < columns; ++i) {
                const QVariant value = query.value(i); // null for SQL NULL, whatever the column type
                row.push_back(value.isNull() ? Variant::Null() : FromQt(value, types[static_cast<size_t>(i)]));
            }
            rows.push_back(std::move(row));
        }
        // An error while fetching also ends the loop above. Throwing here skips SetResult, so the
        // data set never receives part of a result.
        if (query.lastError().isValid())
            throw StatementError(QSqlDatabase::database(QString::fromStdString(connectionName), false), query);
    });
    SetResult(std::move(names), std::move(rows));
}

TADOCommand::TADOCommand(TComponent* owner) : TComponent(owner) {}

void TADOCommand::Execute()
{
    FConnection.Run("TADOCommand", TStatementKind::Write, [&](const std::string& connectionName) {
        // No rows are wanted, so finish lets go of the result at once.
        RunStatement(connectionName, CommandText, FParams, "TADOCommand").finish();
    });
}
