#include "demo/Schema.h"

#include "demo/Catalog.h"

namespace {

struct DialectTypes {
    const char* Amount;      // amounts with cents
    const char* Date;
    const char* PrefixIndex; // makes an index usable for LIKE 'prefix%'
    const char* Serial;      // a key numbered by the database
    const char* Stamp;       // date and time
};

DialectTypes TypesOf(DemoDialect dialect)
{
    // SQLite keeps amounts as REAL: a sum of 100,000 generated rows (1.5e11)
    // stays within a quarter cent of the exact total, and the grid adds
    // amounts up as doubles anyway. PostgreSQL keeps them exact.
    // SQLite uses an index for LIKE only when it is NOCASE (LIKE ignores case);
    // PostgreSQL only with a pattern operator class outside the C collation.
    if (dialect == DemoDialect::SQLite)
        return {"real", "varchar(10)", "COLLATE NOCASE", "integer", "varchar(23)"};
    return {"numeric(18,2)", "date", "varchar_pattern_ops", "bigserial", "timestamp"};
}

QString Fill(QString text, const DialectTypes& types)
{
    return text.replace(QLatin1String("$AMOUNT"), QLatin1String(types.Amount))
        .replace(QLatin1String("$DATE"), QLatin1String(types.Date))
        .replace(QLatin1String("$PREFIX"), QLatin1String(types.PrefixIndex))
        .replace(QLatin1String("$SERIAL"), QLatin1String(types.Serial))
        .replace(QLatin1String("$STAMP"), QLatin1String(types.Stamp));
}

const char* const UnitTable = R"(CREATE TABLE pubdept (
  eid varchar(30) NOT NULL PRIMARY KEY,
  peid varchar(30) NOT NULL,
  ename varchar(100) NOT NULL,
  ecode varchar(18),
  leafflag varchar(1) NOT NULL,
  useflag varchar(1) NOT NULL,
  replaceflag varchar(1) NOT NULL,
  deptclass varchar(10) NOT NULL))";

const char* const BudgetTable = R"(CREATE TABLE BusiBudget (
  budgid integer NOT NULL PRIMARY KEY,
  datayear integer NOT NULL,
  BType varchar(1) NOT NULL,
  btypechild varchar(1) NOT NULL,
  deptclass varchar(10) NOT NULL,
  eid varchar(30) NOT NULL,
  mid varchar(10) NOT NULL,
  bid varchar(10) NOT NULL,
  iid varchar(10) NOT NULL,
  bkid varchar(10) NOT NULL,
  ipid varchar(10) NOT NULL,
  pid varchar(10) NOT NULL,
  ekid varchar(10) NOT NULL,
  burid varchar(10) NOT NULL,
  filename varchar(60),
  vid varchar(30),
  duemoney $AMOUNT NOT NULL,
  budgmoney $AMOUNT NOT NULL,
  balamoney $AMOUNT NOT NULL,
  inputdate $DATE,
  status varchar(1) NOT NULL,
  issecret varchar(1) NOT NULL,
  secret varchar(10)))";

// One row per budget row that a confirm, withdraw or delete wrote: its id and
// year, the status before and after ('deleted' for a deletion), its amounts,
// and who wrote it from where, when. It takes the row as BusiBudget holds it:
// the id in BusiBudget's type ($BUDGID), amounts that may be NULL, an office
// code of any length. A change here is also an entry of SchemaUpgrades.cpp.
const char* const BudgetLogTable = R"(CREATE TABLE $TABLE (
  logid $SERIAL PRIMARY KEY,
  budgid $BUDGID NOT NULL,
  datayear integer NOT NULL,
  oldstatus varchar(1) NOT NULL,
  newstatus varchar(7) NOT NULL,
  duemoney $AMOUNT,
  budgmoney $AMOUNT,
  balamoney $AMOUNT,
  office text NOT NULL,
  osuser varchar(64) NOT NULL,
  machine varchar(255) NOT NULL,
  logtime $STAMP NOT NULL,
  reason varchar(200)))";

// The type of BusiBudget's budgid in the demo schema.
const char* const BudgetIdType = "integer";

const char* const Indexes[] = {
    // The list, and the summary confirm and delete: year, type, class, unit prefix.
    "CREATE INDEX ix_busibudget_list ON BusiBudget (datayear, BType, deptclass, eid $PREFIX)",
    // The detail list in its order: year, type, class, then a range on eid
    // (beside the case-blind LIKE) and the ORDER BY columns, so that its first
    // rows come without a sort.
    "CREATE INDEX ix_busibudget_order ON BusiBudget (datayear, BType, deptclass, eid, bid, mid, ipid, pid)",
    // The own-office condition: the rows of one office.
    "CREATE INDEX ix_busibudget_office ON BusiBudget (burid, datayear, budgid)",
    // The unit tree: children of a node, and the units under a code prefix.
    "CREATE INDEX ix_pubdept_parent ON pubdept (peid, eid)",
    "CREATE INDEX ix_pubdept_prefix ON pubdept (eid $PREFIX)",
    // The history pane: a budget row's newest audit rows.
    "CREATE INDEX ix_busibudgetlog_budget ON BusiBudgetLog (budgid, datayear, logid)",
};

const char* const BudgetView = R"(CREATE VIEW vwBudget AS
SELECT b.budgid, b.datayear, b.BType AS btype, b.btypechild, b.deptclass, b.status,
  b.eid, d.ecode, d.ename,
  b.mid, m.mname, b.bid, s.bname, b.iid, i.iname, b.ipid, t.ipname,
  b.pid, p.pname, b.bkid, k.bkname, b.ekid, e.ekname,
  b.inputdate, b.filename, b.vid, b.duemoney, b.budgmoney, b.balamoney,
  b.burid, o.burname, b.secret, b.issecret
FROM BusiBudget b
  LEFT JOIN pubdept d ON d.eid = b.eid
  LEFT JOIN fundnature m ON m.mid = b.mid
  LEFT JOIN budgsubject s ON s.bid = b.bid
  LEFT JOIN budgitem i ON i.iid = b.iid
  LEFT JOIN exptype t ON t.ipid = b.ipid
  LEFT JOIN paymethod p ON p.pid = b.pid
  LEFT JOIN budgsource k ON k.bkid = b.bkid
  LEFT JOIN econclass e ON e.ekid = b.ekid
  LEFT JOIN bureau o ON o.burid = b.burid)";

} // namespace

bool DemoDialectOfDriver(const QString& driverName, DemoDialect* dialect)
{
    if (driverName == QLatin1String("QSQLITE"))
        *dialect = DemoDialect::SQLite;
    else if (driverName == QLatin1String("QPSQL"))
        *dialect = DemoDialect::PostgreSQL;
    else
        return false;
    return true;
}

QStringList DemoTableStatements(DemoDialect dialect)
{
    const DialectTypes types = TypesOf(dialect);
    QStringList statements;
    for (const CodeTable& table : DemoCodeTables())
        statements << QStringLiteral("CREATE TABLE %1 (%2 varchar(10) NOT NULL PRIMARY KEY, %3 varchar(60) NOT NULL)")
                          .arg(QLatin1String(table.Table), QLatin1String(table.CodeColumn), QLatin1String(table.NameColumn));
    statements << Fill(QString::fromLatin1(UnitTable), types) << Fill(QString::fromLatin1(BudgetTable), types)
               << BudgetLogTableStatement(dialect, QStringLiteral("BusiBudgetLog"), QLatin1String(BudgetIdType));
    return statements;
}

QString BudgetLogTableStatement(DemoDialect dialect, const QString& table, const QString& budgIdType)
{
    return Fill(QString::fromLatin1(BudgetLogTable), TypesOf(dialect))
        .replace(QLatin1String("$TABLE"), table)
        .replace(QLatin1String("$BUDGID"), budgIdType);
}

QString DemoSchemaText(const QString& text, DemoDialect dialect)
{
    return Fill(text, TypesOf(dialect));
}

QStringList DemoTableNames()
{
    QStringList names;
    for (const CodeTable& table : DemoCodeTables())
        names << QLatin1String(table.Table);
    names << QStringLiteral("pubdept") << QStringLiteral("BusiBudget") << QStringLiteral("BusiBudgetLog");
    return names;
}

QStringList DemoIndexStatements(DemoDialect dialect)
{
    const DialectTypes types = TypesOf(dialect);
    QStringList statements;
    for (const char* index : Indexes)
        statements << Fill(QString::fromLatin1(index), types);
    statements << QString::fromLatin1(BudgetView);
    return statements;
}

QStringList BudgetColumns()
{
    return {"budgid", "datayear", "BType", "btypechild", "deptclass", "eid", "mid", "bid", "iid",
            "bkid", "ipid", "pid", "ekid", "burid", "filename", "vid", "duemoney", "budgmoney",
            "balamoney", "inputdate", "status", "issecret", "secret"};
}

QStringList UnitColumns()
{
    return {"eid", "peid", "ename", "ecode", "leafflag", "useflag", "replaceflag", "deptclass"};
}
