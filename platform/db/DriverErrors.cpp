#include "platform/db/DriverErrors.h"

#include "platform/db/DatabaseFamily.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

EDatabaseError StatementError(const QSqlDatabase& db, const QSqlQuery& query)
{
    const QSqlError error = query.lastError();
    const TDatabaseFamily& family = FamilyOf(db);
    TDriverError driver = family.ErrorOf(db, error, &query);
    if (driver.PrimaryMessage.empty())
        driver.PrimaryMessage = error.databaseText().trimmed().toStdString();
    // The driver found the connection broken and closed it, or the server's
    // connection is gone under a driver that still counts it open.
    if (!db.isOpen() || family.ConnectionBroken(db))
        driver.ConnectionLost = true;
    std::string message = error.text().toStdString();
    if (message.empty() && driver.ConnectionLost)
        message = "The connection to the database is lost";
    return EDatabaseError(std::move(message), std::move(driver));
}
