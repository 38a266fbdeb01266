// The embedded demo database: durable journal settings and first-start creation.
#include "demo/Connection.h"
#include "demo/DemoDatabase.h"
#include "demo/Durability.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

QString Pragma(QSqlDatabase& db, const char* name)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA ") + QLatin1String(name)) || !query.next())
        return QStringLiteral("<failed>");
    return query.value(0).toString().toLower();
}

TEST(DurabilityTest, ConnectionsRunInWriteAheadLogWithFullSync)
{
    QTemporaryDir dir;
    ScopedConnection connection(QStringLiteral("QSQLITE"));
    QString error;
    ASSERT_TRUE(connection.OpenSqlite(dir.filePath(QStringLiteral("d.db")), &error)) << error.toStdString();
    // WAL mode is stored in the file, but synchronous belongs to the connection, so both are read
    // through the one that OpenSqlite opened.
    EXPECT_EQ(Pragma(connection.Db(), "journal_mode"), QLatin1String("wal"));
    EXPECT_EQ(Pragma(connection.Db(), "synchronous"), QLatin1String("2")); // FULL
}

TEST(EnsureDemoDatabaseTest, CreatesAMissingFileInAMissingFolder)
{
    QTemporaryDir dir;
    // Neither data nor data/sub exists yet, so two folder levels have to be created.
    const QString path = dir.filePath(QStringLiteral("data/sub/demo.db"));
    QString error;
    ASSERT_TRUE(EnsureDemoDatabase(path, &error)) << error.toStdString();
    // Only the finished file is left, already in WAL mode for the next opener.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("data/sub"))).entryList(QDir::Files), QStringList{QStringLiteral("demo.db")});
    // Opened without OpenSqlite, whose connections run in WAL mode anyway and could hide a file
    // that was not left in it.
    ScopedConnection plain(QStringLiteral("QSQLITE"));
    plain.Db().setDatabaseName(path);
    ASSERT_TRUE(plain.Db().open());
    EXPECT_EQ(Pragma(plain.Db(), "journal_mode"), QLatin1String("wal"));
    QSqlQuery count(plain.Db());
    ASSERT_TRUE(count.exec(QStringLiteral("SELECT count(*) FROM pubdept")) && count.next());
    EXPECT_EQ(count.value(0).toInt(), DemoSize{}.Units);
}

TEST(EnsureDemoDatabaseTest, LeavesAnExistingFileAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("demo.db"));
    {
        // The inner scope closes the file, so its content is written out before the call below
        // looks at it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Content that is no database shows that the file's existence alone decides: the call
        // succeeds without opening or replacing it.
        file.write("not a database");
    }
    QString error;
    EXPECT_TRUE(EnsureDemoDatabase(path, &error));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("not a database"));
}

TEST(EnsureDemoDatabaseTest, ReportsAFolderItCannotCreate)
{
    QTemporaryDir dir;
    // A regular file stands where the folder would have to be, so file/demo.db cannot be created
    // whatever rights the test runs with.
    const QString blocker = dir.filePath(QStringLiteral("file"));
    {
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QString error;
    EXPECT_FALSE(EnsureDemoDatabase(blocker + QStringLiteral("/demo.db"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("file")});
}

TEST(CreateDemoDatabaseFileTest, AFailedCreationLeavesNoFileAndAnExistingOneIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("demo.db"));
    QString error;
    EXPECT_FALSE(CreateDemoDatabaseFile(path, {1, 5, 1}, &error)); // rows but no unit to carry them
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    // Uses the path of the failed attempt again, which works only if that attempt left no file
    // behind.
    ASSERT_TRUE(CreateDemoDatabaseFile(path, {20, 40, 1}, &error)) << error.toStdString();
    // Cleared so that the comparison below sees only what the second creation reports.
    error.clear();
    EXPECT_FALSE(CreateDemoDatabaseFile(path, {20, 40, 1}, &error));
    EXPECT_EQ(error, path + QStringLiteral(" exists already"));
}

} // namespace
