#pragma once
// Connections, queries and dialect expressions of the module, in one include.

#include "data/untARQuery.h"
#include "data/untAdoConn.h"
#include "data/untDbManager.h"
#include "data/untDefSql.h"
#include "data/untFieldValue.h"
#include "data/SqlDialect.h"
#include "data/ProviderNameTests.h"
#include "data/untSqlFunctions.h"
