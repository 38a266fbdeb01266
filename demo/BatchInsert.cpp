/*
 * Collects row values in one flat list and writes them with INSERT statements that carry many rows
 * at a time. Add runs the full-size statement, prepared once and then reused, when a batch is
 * complete; Finish prepares a shorter one for the remainder. Callers must therefore call Finish
 * after the last Add, or the buffered rows are not written. No transaction is started here, so
 * that is up to the caller.
 */
#include "demo/BatchInsert.h"

#include <QSqlError>

BatchInsert::BatchInsert(QSqlDatabase db, QString table, QStringList columns, int rowsPerStatement)
    : FDb(std::move(db)), FTable(std::move(table)), FColumns(std::move(columns)), FRowsPerStatement(rowsPerStatement)
{
}

QString BatchInsert::InsertText(int rows) const
{
    // Two columns and three rows give VALUES (?,?),(?,?),(?,?), with the marks in the same order
    // as FPending.
    QStringList marks;
    marks.fill(QStringLiteral("?"), FColumns.size());
    const QString tuple = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    QStringList tuples;
    tuples.fill(tuple, rows);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(FTable, FColumns.join(QLatin1Char(',')), tuples.join(QLatin1Char(',')));
}

bool BatchInsert::Run(QSqlQuery& query, int rows, QString* error)
{
    const qsizetype count = static_cast<qsizetype>(rows) * FColumns.size();
    for (qsizetype i = 0; i < count; ++i)
        query.bindValue(static_cast<int>(i), FPending[i]);
    // The values leave the buffer before the statement runs, so a batch that fails is dropped and
    // not tried again.
    FPending.remove(0, count);
    if (query.exec())
        return true;
    *error = QStringLiteral("insert into %1 failed: %2").arg(FTable, query.lastError().text());
    return false;
}

bool BatchInsert::Add(const QVariantList& row, QString* error)
{
    Q_ASSERT(row.size() == FColumns.size());
    FPending.append(row);
    // FPending counts values, not rows: with 100 rows per statement and 8 columns a batch runs at
    // 800 values.
    if (FPending.size() < static_cast<qsizetype>(FRowsPerStatement) * FColumns.size())
        return true;
    if (!FFull) {
        FFull.emplace(FDb);
        if (!FFull->prepare(InsertText(FRowsPerStatement))) {
            *error = QStringLiteral("insert into %1 failed: %2").arg(FTable, FFull->lastError().text());
            return false;
        }
    }
    return Run(*FFull, FRowsPerStatement, error);
}

bool BatchInsert::Finish(QString* error)
{
    const int rows = static_cast<int>(FPending.size() / FColumns.size());
    if (rows == 0)
        return true;
    QSqlQuery rest(FDb);
    if (!rest.prepare(InsertText(rows))) {
        *error = QStringLiteral("insert into %1 failed: %2").arg(FTable, rest.lastError().text());
        return false;
    }
    return Run(rest, rows, error);
}
