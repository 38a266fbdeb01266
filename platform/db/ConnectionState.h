#pragma once
// The state a connection shares with the links of its queries and commands,
// and the calling thread's transaction on it. Internal to the platform library.

#include "platform/db/ADO.h"
#include "platform/db/DatabaseFamily.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

struct TADOConnection::TImpl {
    std::string ConnectionString;
    const uint64_t Serial;
    const std::thread::id Creator = std::this_thread::get_id();
    std::mutex Lock; // guards the fields below, which other threads read
    bool Alive = true; // false once the connection object is destroyed
    bool Connected = false;
    bool Dropped = false;     // closed because the server went away; not opened since
    uint64_t Generation = 0;  // counts the openings
    std::string QtName;       // the creating thread's Qt connection while connected; when dropped,
                              // kept closed for the other threads to clone
    TProviderFamily Kind = TProviderFamily::Unknown; // of the connection string
    const TDatabaseFamily* Family = &DatabaseFamily(TProviderFamily::Unknown); // of the connection string
    TTimeLimits Limits;       // of the last opening
    bool CodePointOrder = false; // the family's account at the last opening

    TImpl();
};

// The calling thread's transaction on a connection, nullptr when there is none.
struct TThreadTransaction {
    std::string QtName; // the Qt connection it runs on
    int Savepoints = 0; // open savepoints, innermost last
    bool Lost = false;  // the connection went away under it
};
// By the connection's serial.
TThreadTransaction* ThreadTransaction(uint64_t serial);
void StartThreadTransaction(uint64_t serial, std::string qtName);
void EndThreadTransaction(uint64_t serial);

// The error of a statement in a transaction whose connection went away.
EDatabaseError LostTransactionError();
