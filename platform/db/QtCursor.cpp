// TRowCursor through Qt SQL, for the connections whose driver hands out no
// handle the platform reads itself (ODBC).
#include "platform/db/CursorSource.h"
#include "platform/db/DriverErrors.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

namespace {

// Next converts a whole row into FValues, and the accessors read only that copy. They need a Next
// that returned true first; until then each cell is a default Variant.
class TQtCursor : public TCursorSource {
public:
    TQtCursor(const std::string& connectionName, const std::string& sql, const TParamValues& params)
        : FConnectionName(connectionName), FQuery(RunStatement(connectionName, sql, params, "TRowCursor"))
    {
        // The columns are described once, before any row is read, so names are there even for an
        // empty result. The types are kept because FromQt needs them to recognise a decimal that
        // arrives as text.
        const QSqlRecord record = FQuery.record();
        for (int i = 0; i < record.count(); ++i) {
            FNames.push_back(record.fieldName(i).toStdString());
            FTypes.push_back(static_cast<QMetaType::Type>(record.field(i).metaType().id()));
        }
        FValues.resize(FNames.size());
        FScratch.resize(FNames.size());
    }

    bool Next() override
    {
        // A false from next means either the end of the rows or a failure. Without the look at
        // lastError, a broken read would pass for a short result.
        if (!FQuery.next()) {
            if (FQuery.lastError().isValid())
                throw StatementError(QSqlDatabase::database(QString::fromStdString(FConnectionName), false), FQuery);
            return false;
        }
        for (size_t i = 0; i < FValues.size(); ++i) {
            const QVariant value = FQuery.value(static_cast<int>(i));
            // Null is tested first because a null QVariant still converts: an integer NULL would
            // become 0.
            FValues[i] = value.isNull() ? Variant::Null() : FromQt(value, FTypes[i]);
        }
        return true;
    }

    bool IsNull(int field) const override { return FValues[static_cast<size_t>(field)].IsNull(); }

    std::string_view Text(int field) override
    {
        return Scratch(field, FValues[static_cast<size_t>(field)].ToString());
    }

    bool Number(int field, double& value) const override
    {
        // Boolean, date and text cells return false and leave value untouched.
        const Variant& cell = FValues[static_cast<size_t>(field)];
        if (cell.GetKind() != Variant::Kind::Integer && cell.GetKind() != Variant::Kind::Double)
            return false;
        value = cell.AsDouble();
        return true;
    }

private:
    std::string FConnectionName;
    QSqlQuery FQuery;
    std::vector<QMetaType::Type> FTypes;
    std::vector<Variant> FValues; // the current row's
};

} // namespace

std::unique_ptr<TCursorSource> OpenQtCursor(const std::string& connectionName, const std::string& sql,
                                            const TParamValues& params)
{
    return std::make_unique<TQtCursor>(connectionName, sql, params);
}
