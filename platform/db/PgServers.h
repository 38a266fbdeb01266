#pragma once
// The servers of a PostgreSQL connection string. "Data Source" and "Port"
// may each be a comma-separated list (HOST1,HOST2 and P1,P2), tried in turn
// by libpq; "Target Session Attrs" (any, read-write, read-only, primary,
// standby, prefer-standby) says which of them will do, so that a connection
// string naming a primary and its standby reaches whichever accepts writes.
// Internal to the platform library.

#include "platform/db/ConnectionString.h"

#include <string>

struct TPgServers {
    std::string Hosts;         // one host or a list, "" for libpq's default
    int Port = -1;             // one port for every host, -1 when none or a list
    std::string ConnectOptions; // libpq keywords for what Qt's settings cannot carry: a port list, the attrs
};

// EDatabaseError for a port that is not one, a port list whose length is not
// the host list's (one port serves every host), an empty list element, and
// an unknown Target Session Attrs.
PLATFORM_API TPgServers PgServersOf(const TConnectionProperties& properties);

// A port number, 1 to 65535, as written; EDatabaseError otherwise.
PLATFORM_API int PortNumber(const std::string& text);
