#pragma once
// Who runs the program, and where.

#include "platform/core/Api.h"

#include <string>

// The operating system's name of the user this process runs as; empty when unknown.
PLATFORM_API std::string OsUserName();
// The machine's host name; empty when unknown.
PLATFORM_API std::string MachineName();
