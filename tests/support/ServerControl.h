#pragma once
// A PostgreSQL cluster of the test's own (scripts/pg-cluster), to be stopped
// and started again under a connection; or a synchronous standby of one, to
// be promoted when the primary is gone.

#include <filesystem>
#include <string>

class TOwnPostgres;
struct TStandbyOf {
    const TOwnPostgres& Primary;
};

class TOwnPostgres {
public:
    TOwnPostgres();  // starts it; Started() tells whether it did
    // Starts a streaming standby of the primary, which from then on commits
    // only what the standby has too.
    explicit TOwnPostgres(TStandbyOf standby);
    ~TOwnPostgres(); // stops it and removes its files
    TOwnPostgres(const TOwnPostgres&) = delete;
    TOwnPostgres& operator=(const TOwnPostgres&) = delete;

    bool Started() const { return !FConnectionString.empty(); }
    const std::string& ConnectionString() const { return FConnectionString; }
    void Stop();  // sessions end as on a shutdown
    void Start(); // again, on the same port
    void Promote(); // a standby becomes a primary that commits alone
    int Port() const { return FPort; }

private:
    bool Run(const std::string& command) const;
    // Runs the script's command on a new folder (and the primary's); its output, "" when it failed.
    std::string Create(const std::string& command, const std::string& primary = "");
    std::filesystem::path FDir;
    std::string FConnectionString;
    int FPort = 0;
};
