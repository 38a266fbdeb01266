#pragma once
// The C library handle behind a Qt connection. Internal to the platform library.

#include <initializer_list>
#include <string>

// The driver's connection handle when its type has one of the names
// ("sqlite3*", "PGconn*"...); nullptr otherwise.
const void* DriverHandle(const std::string& connectionName, std::initializer_list<const char*> typeNames);
