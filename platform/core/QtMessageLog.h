#pragma once
// Qt's own messages (qDebug, qWarning, ...) as records of the log.

#include "platform/core/Api.h"

// Installs the process-wide Qt message handler that writes every Qt message to
// the log: debug and info at their levels, warnings as warnings, critical and
// fatal messages as errors (a fatal message still ends the program).
PLATFORM_API void RouteQtMessagesToLog();
