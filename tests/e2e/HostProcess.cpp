/*
 * Starts a program, waits for it and collects its exit code and stderr; RunHost only supplies the
 * host's path to RunProgram.
 */
#include "tests/e2e/HostProcess.h"

#include <gtest/gtest.h>

#include <QProcess>

THostRun RunHost(const QStringList& arguments, const QProcessEnvironment& environment)
{
    return RunProgram(QStringLiteral(BUDGET_HOST), arguments, environment);
}

THostRun RunProgram(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess host;
    host.setProgram(program);
    host.setArguments(arguments);
    host.setProcessEnvironment(environment);
    host.start();
    THostRun run;
    // The result keeps its -1 here, and the second wait lets the killed process end before the
    // QProcess is destroyed.
    if (!host.waitForFinished(60000)) {
        ADD_FAILURE() << program.toStdString() << " did not finish";
        host.kill();
        host.waitForFinished();
        return run;
    }
    run.ExitCode = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
    run.Errors = host.readAllStandardError().toStdString();
    return run;
}
