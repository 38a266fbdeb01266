#pragma once
// Inserts rows into one table with multi-row prepared INSERT statements, so a
// bulk load takes one round trip per batch instead of one per row.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <optional>

class BatchInsert {
public:
    // db must stay open while the inserter lives; the table and column names
    // are fixed text of the caller.
    BatchInsert(QSqlDatabase db, QString table, QStringList columns, int rowsPerStatement = 100);

    // Adds one row (one value per column); runs a full batch. False and
    // *error set when a statement fails.
    bool Add(const QVariantList& row, QString* error);
    // Runs the rows still buffered.
    bool Finish(QString* error);

private:
    bool Run(QSqlQuery& query, int rows, QString* error);
    QString InsertText(int rows) const;

    QSqlDatabase FDb;
    QString FTable;
    QStringList FColumns;
    int FRowsPerStatement;
    QVariantList FPending; // values of the buffered rows, row after row
    std::optional<QSqlQuery> FFull; // prepared on first use
};
