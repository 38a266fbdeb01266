#pragma once
// budget-host as a separate program, the way a user or a service starts it.

#include <QProcessEnvironment>
#include <QStringList>

#include <string>

struct THostRun {
    int ExitCode = -1; // -1 when it crashed or did not finish
    std::string Errors; // what it wrote on stderr
};

// Runs budget-host with these arguments and waits up to a minute for it.
THostRun RunHost(const QStringList& arguments,
                 const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
// Runs any program, e.g. one that starts budget-host as another user, the same way.
THostRun RunProgram(const QString& program, const QStringList& arguments,
                    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
