#pragma once
// A relay on 127.0.0.1 in front of a PostgreSQL server. Once armed, it lets
// the next COMMIT through, waits for the server's answer and then ends that
// client's connection without passing the answer on: the commit is saved and
// the client cannot tell. Every other byte, and every later connection, passes.

#include <atomic>
#include <thread>
#include <vector>

class TCommitCutProxy {
public:
    explicit TCommitCutProxy(int serverPort);
    ~TCommitCutProxy(); // ends the relay and every connection
    TCommitCutProxy(const TCommitCutProxy&) = delete;
    TCommitCutProxy& operator=(const TCommitCutProxy&) = delete;

    int Port() const { return FPort; } // 0 when it could not listen
    void CutAfterNextCommit() { FArmed = true; }
    bool HasCut() const { return FCut; }

private:
    struct TPair {
        int Client, Server;
        bool Cutting = false; // the COMMIT went through: its answer ends the pair
    };
    void Relay();
    void Accept();
    // Passes what from has to to; false when the pair ends.
    bool Pass(TPair& pair, bool fromClient);

    int FServerPort;
    int FListen = -1, FPort = 0;
    int FWake[2] = {-1, -1};
    std::atomic<bool> FArmed{false}, FCut{false};
    std::vector<TPair> FPairs; // the relay thread's only
    std::thread FThread;
};
