#pragma once
// One statement on a Qt connection. Internal to the platform library.

#include "platform/db/DataSet.h"

#include <QSqlQuery>

#include <string>

// Prepares sql on the Qt connection of that name, binds every :name
// placeholder from values and runs it. EDatabaseError (who says whose) when a
// placeholder has no value or the database refuses the statement.
QSqlQuery RunStatement(const std::string& connectionName, const std::string& sql, const TParamValues& values,
                       const char* who);
