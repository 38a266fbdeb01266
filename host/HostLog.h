#pragma once
// Where the host's diagnostics go: the log of the platform, fed with Qt's own
// messages, written to the --log file or, without one, warnings and errors on
// stderr.

#include <string>

// Warnings and errors of the log on stderr, and Qt's messages into the log;
// called first thing, before Qt starts.
void RouteHostDiagnostics();
// Moves the log to file when one is named (every level; created or appended
// to). False with a message in error when it cannot be opened.
bool StartHostLog(const std::string& file, std::string& error);
