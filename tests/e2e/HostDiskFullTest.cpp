// A confirm through budget-host on a disk that fills up during the write: a
// small tmpfs in a private mount namespace (unshare -m), nearly full before
// the host starts. The user is told that the disk is full and nothing was
// saved, and the file holds no confirmed row and no audit row.
#include "demo/Connection.h"
#include "demo/Schema.h"
#include "tests/e2e/HostProcess.h"

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <cstdlib>
#include <fstream>

namespace {

constexpr int Rows = 3000;

bool CreateDatabase(const QString& path, QString* error)
{
    ScopedConnection connection(QStringLiteral("QSQLITE"));
    if (!connection.OpenSqlite(path, error))
        return false;
    QSqlDatabase& db = connection.Db();
    QSqlQuery query(db);
    db.transaction();
    QStringList statements = DemoTableStatements(DemoDialect::SQLite);
    statements << QStringLiteral("insert into pubdept values ('320', '', '南京市', '', '1', '0', '0', '1'), "
                                 "('320001', '320', '财政局', '', '1', '0', '0', '1'), "
                                 "('320001001', '320001', '机关', '', '0', '0', '0', '1')")
               << QStringLiteral("with recursive n(id) as (select 1 union all select id + 1 from n where id < %1) "
                                 "insert into BusiBudget (budgid, datayear, BType, btypechild, deptclass, eid, mid, bid,"
                                 " iid, bkid, ipid, pid, ekid, burid, duemoney, budgmoney, balamoney, status, issecret)"
                                 " select id, 2025, '1', '1', '1', '320001001', '1', '2010601', id % 500, '21', '1',"
                                 " '1', '30101', '06', 60.5, 100.25, 39.75, '0', '0' from n")
                              .arg(Rows);
    statements << DemoIndexStatements(DemoDialect::SQLite);
    for (const QString& statement : statements)
        if (!query.exec(statement)) {
            *error = query.lastError().text() + " in " + statement;
            return false;
        }
    return db.commit();
}

QVariant Scalar(const QString& path, const QString& sql)
{
    ScopedConnection connection(QStringLiteral("QSQLITE"));
    QString error;
    EXPECT_TRUE(connection.OpenSqlite(path, &error)) << error.toStdString();
    QSqlQuery query(connection.Db());
    EXPECT_TRUE(query.exec(sql)) << query.lastError().text().toStdString();
    return query.next() ? query.value(0) : QVariant();
}

TEST(HostDiskFullTest, AConfirmOnAFullDiskSavesNothingAndSaysSo)
{
    QTemporaryDir dir;
    const QString tmpl = dir.filePath(QStringLiteral("template.db"));
    QString error;
    ASSERT_TRUE(CreateDatabase(tmpl, &error)) << error.toStdString();
    std::ofstream(dir.filePath(QStringLiteral("script.txt")).toStdString())
        << "open TbfrmBudgetConfirm\n"
           "click rbtnDetail\n"
           "click pmuAll\n"
           "click tbtnConfirm\n"
           "expect-message 磁盘已满，未保存任何数据。 | Kelvador 7.1-操作确认\n"
           "close\n";
    // In the namespace: a 4 MB tmpfs holding the database and a filler that
    // leaves 160 kB, less than the confirm's log needs; the files are copied
    // out when the host has ended.
    const QString shell = QStringLiteral(
        "set -e; d=$0; mkdir -p $d/disk $d/out; mount -t tmpfs -o size=4m tmpfs $d/disk || exit 77;"
        " cp $d/template.db $d/disk/budget.db;"
        " dd if=/dev/zero of=$d/disk/filler bs=16k 2>/dev/null || true; truncate -s -160k $d/disk/filler;"
        " set +e; \"$1\" --script $d/script.txt --plugin \"$2\" --db \"Provider=SQLite;Data Source=$d/disk/budget.db\""
        " 2>$d/out/errors.txt; echo $? > $d/out/exit.txt; cp $d/disk/budget.db* $d/out/");
    const THostRun run =
        RunProgram(QStringLiteral("unshare"),
                   {QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"),
                    QStringLiteral("sh"), QStringLiteral("-c"), shell, dir.path(), QStringLiteral(BUDGET_HOST),
                    QStringLiteral(BUDGET_PLUGIN)});
    if (run.ExitCode != 0) {
        if (std::getenv("CI"))
            FAIL() << "cannot mount a small tmpfs in a private mount namespace: " << run.Errors;
        GTEST_SKIP() << "no private mount namespace here: " << run.Errors;
    }
    std::ifstream exit(dir.filePath(QStringLiteral("out/exit.txt")).toStdString());
    std::ifstream errors(dir.filePath(QStringLiteral("out/errors.txt")).toStdString());
    const std::string told((std::istreambuf_iterator<char>(errors)), std::istreambuf_iterator<char>());
    int code = -1;
    exit >> code;
    EXPECT_EQ(code, 0) << told; // every step passed, the message box among them
    const QString db = dir.filePath(QStringLiteral("out/budget.db"));
    EXPECT_EQ(Scalar(db, QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(Scalar(db, QStringLiteral("select count(*) from BusiBudget where status = '1'")).toInt(), 0);
    EXPECT_EQ(Scalar(db, QStringLiteral("select count(*) from BusiBudgetLog")).toInt(), 0);
    EXPECT_EQ(Scalar(db, QStringLiteral("select count(*) from BusiBudget")).toInt(), Rows);
}

} // namespace
