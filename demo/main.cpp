// budget-demo-db: creates the demo database on an SQLite file or a PostgreSQL
// server, at any size.
#include "demo/Connection.h"
#include "demo/DemoDatabase.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

namespace {

// An option that was not given leaves *value untouched, so the caller's default stands. Text that
// is no whole number or does not fit an int clears ok. With a minimum of 1, --units 0 is refused,
// while --rows 0 passes with its minimum of 0.
bool ReadCount(const QCommandLineParser& parser, const QString& name, int minimum, int* value)
{
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    *value = parser.value(name).toInt(&ok);
    if (ok && *value >= minimum)
        return true;
    std::fprintf(stderr, "budget-demo-db: --%s needs a whole number of at least %d\n", qPrintable(name), minimum);
    return false;
}

} // namespace

// The exit code tells a script what happened: 2 for arguments refused by the checks here, 1 when
// the database could not be opened, created or upgraded, 0 for success, including an upgrade that
// kept the existing rows.
int main(int argc, char** argv)
{
    // The application object has to exist before the parser processes its arguments and before Qt
    // loads an SQL driver plugin.
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Creates the demo database (units, budget rows, code tables and the view vwBudget).\n"
        "Give exactly one of --sqlite and --pg. A target that holds the demo tables already keeps\n"
        "its rows and is brought up to date with the schema; --units, --rows and --seed then do nothing.\n"
        "The PostgreSQL string is either keyword form, \"host=H port=P dbname=D user=U password=W\",\n"
        "or ADO form, \"Provider=PostgreSQL;Data Source=H;Port=P;Initial Catalog=D;User ID=U;Password=W\".\n"
        "Leave the password out to have libpq take it from PGPASSWORD or the password file,\n"
        "which keeps it off the command line."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("sqlite"), QStringLiteral("Create the SQLite database FILE."), QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("pg"), QStringLiteral("Load into the PostgreSQL database CONNECTION."), QStringLiteral("CONNECTION")});
    parser.addOption({QStringLiteral("units"), QStringLiteral("Number of units (default 300)."), QStringLiteral("N")});
    parser.addOption({QStringLiteral("rows"), QStringLiteral("Number of budget rows (default 5000)."), QStringLiteral("N")});
    parser.addOption({QStringLiteral("seed"), QStringLiteral("Seed of the generator (default 1)."), QStringLiteral("S")});
    // This call ends the program itself for --help and for an unknown option, so the code below
    // sees only options declared above.
    parser.process(app);
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "budget-demo-db: unexpected argument %s (see --help)\n",
                     qPrintable(parser.positionalArguments().first()));
        return 2;
    }

    DemoSize size;
    if (!ReadCount(parser, QStringLiteral("units"), 1, &size.Units) ||
        !ReadCount(parser, QStringLiteral("rows"), 0, &size.BudgetRows) ||
        !ReadCount(parser, QStringLiteral("seed"), 0, &size.Seed))
        return 2;
    // Equal answers mean both options or neither, so one comparison refuses both cases.
    if (parser.isSet(QStringLiteral("sqlite")) == parser.isSet(QStringLiteral("pg"))) {
        std::fprintf(stderr, "budget-demo-db: give exactly one of --sqlite FILE and --pg CONNECTION (see --help)\n");
        return 2;
    }

    QElapsedTimer timer;
    timer.start();
    QString error;
    bool done = false, upgraded = false;
    QString target;
    if (parser.isSet(QStringLiteral("sqlite"))) {
        target = parser.value(QStringLiteral("sqlite"));
        // Only a path that does not exist yet takes the creating route, where upgraded stays
        // false. An existing file, even one without the demo tables, is opened and handed to
        // CreateOrUpgradeDemoDatabase, which reports through upgraded which case it met.
        if (!QFileInfo::exists(target)) {
            done = CreateDemoDatabaseFile(target, size, &error);
        } else {
            ScopedConnection connection(QStringLiteral("QSQLITE"));
            done = connection.OpenSqlite(target, &error) &&
                   CreateOrUpgradeDemoDatabase(connection.Db(), size, &upgraded, &error);
        }
    } else {
        PgConnectionParams params;
        // A connection string that cannot be parsed counts as a usage error and exits with 2,
        // before any connection is tried.
        if (!ParsePgConnection(parser.value(QStringLiteral("pg")), &params, &error)) {
            std::fprintf(stderr, "budget-demo-db: %s\n", qPrintable(error));
            return 2;
        }
        // Only the database name goes into the messages, because the full connection string may
        // hold a password.
        target = QStringLiteral("PostgreSQL database %1").arg(params.Database);
        ScopedConnection connection(QStringLiteral("QPSQL"));
        done = connection.OpenPostgres(params, &error) &&
               CreateOrUpgradeDemoDatabase(connection.Db(), size, &upgraded, &error);
    }
    if (!done) {
        std::fprintf(stderr, "budget-demo-db: %s\n", qPrintable(error));
        return 1;
    }
    // The requested sizes had no effect in this case, so the message leaves them out.
    if (upgraded) {
        std::printf("%s holds the demo tables already: its rows are kept and its schema is up to date\n",
                    qPrintable(target));
        return 0;
    }
    // elapsed() counts milliseconds, so 2340 is printed as 2.3 s.
    std::printf("created %s: %d units, %d budget rows of the years %d and %d, seed %d, in %.1f s\n", qPrintable(target),
                size.Units, size.BudgetRows, DemoYears[0], DemoYears[1], size.Seed, timer.elapsed() / 1000.0);
    return 0;
}
