#pragma once
// A PostgreSQL cluster of the test's own (scripts/pg-cluster), to be stopped
// and started again under a connection.

#include <filesystem>
#include <string>

class TOwnPostgres {
public:
    TOwnPostgres();  // starts it; Started() tells whether it did
    ~TOwnPostgres(); // stops it and removes its files

    bool Started() const { return !FConnectionString.empty(); }
    const std::string& ConnectionString() const { return FConnectionString; }
    void Stop();  // sessions end as on a shutdown
    void Start(); // again, on the same port

private:
    bool Run(const std::string& command) const;
    std::filesystem::path FDir;
    std::string FConnectionString;
};
