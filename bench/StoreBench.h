#pragma once
// The budget store's writes at scale, each beside its floor from the same run:
// a confirm of every listed detail row of the top node with one row refused by
// a trigger (floor: the same confirm with none refused), and on PostgreSQL
// eight confirms of disjoint units at once (floor: the slowest of them alone
// times ceil(8 / cores)), watching pg_stat_activity for a backend that waits
// on a lock. With 1,000,000 rows, a summary confirm of every group (the node's
// condition) beside one UPDATE of the same rows, and beside that UPDATE with
// the audit INSERT of the same rows, which every audited write runs.

#include "forms/BudgetFilter.h"

#include <string>

// The list the window shows for the top node: what the statements are built from.
TBudgetFilter TopNodeFilter(bool unconfirmed);

// connection: a database (host form) whose top node lists every row
// unconfirmed; million (or ""): one of about 1,000,000 such rows, for a
// summary confirm of every group beside one UPDATE of the same rows.
void RegisterStoreBenchmarks(const std::string& backend, const std::string& connection, const std::string& million);
// The figures as "NAME: X ms, floor Y ms, ratio R" lines.
void PrintStoreFigures(const std::string& backend);
