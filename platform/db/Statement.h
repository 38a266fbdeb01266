#pragma once
// One statement on a Qt connection. Internal to the platform library.

#include "platform/db/DataSet.h"
#include "platform/db/Placeholders.h"

#include <QMetaType>
#include <QSqlQuery>
#include <QVariant>

#include <string>
#include <vector>

// Prepares sql on the Qt connection of that name, binds every :name
// placeholder from values and runs it. EDatabaseError (who says whose) when a
// placeholder has no value, the database refuses the statement, or a row
// cursor still streams on that connection.
QSqlQuery RunStatement(const std::string& connectionName, const std::string& sql, const TParamValues& values,
                       const char* who);

// The statement's values in placeholder order; EDatabaseError naming the first
// placeholder without a value.
std::vector<const Variant*> BoundValues(const TPositionalText& statement, const TParamValues& values,
                                        const char* who);

// A column value with its type kept; decimals become doubles. value is not null.
Variant FromQt(const QVariant& value, QMetaType::Type fieldType);
