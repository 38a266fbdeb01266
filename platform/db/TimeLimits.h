#pragma once
// How long a connection waits, in whole seconds; 0 for no limit.

struct TTimeLimits {
    int ConnectSeconds = 15; // establishing the connection
    int LockSeconds = 5;     // a statement waiting for a lock held by another connection
    int CommandSeconds = 0;  // a statement running
};
